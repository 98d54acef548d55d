#pragma once
// The dialogs' windows: message boxes, questions, input boxes, file choosers, the page set-up,
// the desktop's text editor and document opener, behind the widget-free core/Dialogs.h.

#include "core/Dialogs.h"

namespace tw {

class WidgetDialogs final : public Dialogs {
protected:
    void showMessage(const QString& text, const QString& title, Icon icon) override;
    bool askYesNo(const QString& text, const QString& title, Icon icon, const Answered& answered) override;
    QString askText(const QString& prompt, const QString& defaultAnswer, const QString& title) override;
    QString chooseOpenFile(const QString& startName, const QString& filter, const QString& suffix,
                           bool anyName) override;
    QString chooseSaveFile(const QString& startName, const QString& filter, const QString& suffix) override;
    bool startTextEditor(const QString& path) override;
    bool openOnDesktop(const QUrl& url) override;
    bool pageSetup(QPrinter& printer) override;
    bool pickFont(QFont& font) override;

private:
    // The box's wait: its exec, the box shown told when it is answered.
    int waitFor(QDialog& box);
};

}  // namespace tw
