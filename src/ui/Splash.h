#pragma once
// The start-up windows: the edition's splash `frmMsplash` that the user sees while the program
// loads (shown by the entry, closed by "SHOW"), and the start-up status window `frmSplash`
// whose label `lblStat` receives the load's progress texts. `frmSplash` is created by the first
// progress text, never shown, and unloaded by the start-up tick.

#include "core/Version.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace tw {

class App;
class LangWindow;
class SplashStepBack;

// The picture of the start-up windows, w by h pixels.
QImage drawSplashPicture(int w, int h);

// The build's own edition splash: a picture only.
class MSplash : public QWidget {
    Q_OBJECT
public:
    explicit MSplash(QWidget* parent = nullptr);
    // The picture the window shows (its canvas).
    const QImage& picture() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_picture;
};

// The start-up status window.
class StatusSplash : public QWidget {
    Q_OBJECT
public:
    explicit StatusSplash(App& app, QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;      // the product's name
    QLabel* Label1 = nullptr;      // the maker's web address
    QLabel* lblVersion = nullptr;  // version line
    QLabel* lblStat = nullptr;     // progress text
    QLabel* Picture2 = nullptr;
    QTimer* Timer1 = nullptr;      // 3000 ms: loads the main window if that has not happened

public slots:
    void Timer1_Timer();

private:
    App& m_app;
};

// Owner of the start-up windows; forms are loaded and unloaded by their program names.
class SplashWindows {
public:
    explicit SplashWindows(App& app);
    ~SplashWindows();

    // Shows the edition's start-up window modeless; the codes without one show nothing. While
    // it is up, it steps back (hides) for every box the program shows (a message box, a
    // question, a request dialog, any modal window) and comes back once the last box has gone:
    // a splash that stays on top would otherwise cover the box that the start waits for.
    // Returns false when the edition names a window this build does not carry.
    bool showEditionSplash(const QString& editionCode);
    // Shows the start-up window of that name ("frmMsplash", "frmBKPsplash", "frmR7T")
    // modeless, loading it first; false for a window this build does not carry.
    bool showForm(const QString& formName);
    // How the device edition's form starts the driver installer (platform/Installer unless a
    // test puts its own in place before the form is loaded).
    using InstallerLauncher = std::function<bool(const QString& program)>;
    void setInstallerLauncher(InstallerLauncher l) { m_installer = std::move(l); }

    // The language window, loaded (hidden) on first use. Nothing in the program opens it.
    LangWindow& frmLang();
    // The edition splash when loaded, else nullptr.
    QWidget* editionSplash() const { return m_edition.get(); }
    QString editionSplashName() const;
    // Unloads the form of that name when it is one of these windows and loaded.
    void unload(const QString& formName);
    bool isLoaded(const QString& formName) const;

    // The status window, loaded (hidden) on first use.
    StatusSplash& frmSplash();
    bool statusLoaded() const { return bool(m_status); }
    // Writes a progress text into `lblStat`.
    void progress(const QString& text);

private:
    App& m_app;
    std::unique_ptr<QWidget> m_edition;
    // Lives as long as the edition window: that window steps back while a box is up.
    std::unique_ptr<SplashStepBack> m_stepBack;
    std::unique_ptr<StatusSplash> m_status;
    QPointer<LangWindow> m_lang;  // deletes itself when closed
    InstallerLauncher m_installer;
};

}  // namespace tw
