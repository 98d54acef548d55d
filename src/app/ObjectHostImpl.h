#pragma once
// The plot objects' view of the windows, over the main window, the values window and (once it
// exists) the object editor.

#include "objects/ObjectHost.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QPushButton;

namespace tw {

class App;

class MainObjectHost : public ObjectHost {
public:
    explicit MainObjectHost(App& app) : m_app(app) {}

    PictureBox* PicBack() override;
    PictureBox* picPic() override;
    PictureBox* picAsp() override;
    double windowWidthTwips() const override;
    ColorRef windowBackColor() const override;
    ColorRef buttonFace() const override;
    bool toolbarVisible() const override;
    void formResize() override;
    bool areaLaidOutShown() const override;
    void setDefaultButton(QWidget* button) override;
    void setBackPoint(const QString& x, const QString& y) override;
    void Load_object(int& index) override;
    void load_names() override;
    void showEditor() override;
    void focusEditorName() override;

    // The object editor's operations, set when the editor is built; unset, they do nothing.
    struct EditorHooks {
        std::function<void(int& index)> Load_object;
        std::function<void()> load_names;
        std::function<void()> show;
        std::function<void()> focusName;
    } editor;

private:
    // Return or Enter that reaches the main window (no button took it) presses the default
    // button; the window's own key handling does it, as a main window has no dialog default.
    class DefaultButtonKeys final : public QObject {
    public:
        explicit DefaultButtonKeys(MainObjectHost& host) : m_host(host) {}
        bool eventFilter(QObject* watched, QEvent* e) override;

    private:
        MainObjectHost& m_host;
    };

    App& m_app;
    QPointer<QPushButton> m_defaultButton;
    DefaultButtonKeys m_keys{*this};
    bool m_keysInstalled = false;
};

}  // namespace tw
