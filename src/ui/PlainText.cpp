#include "ui/PlainText.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace tw {

namespace {

// Qt shows a label's text as markup whenever it merely looks like markup, and a label is what
// every text a window shows ends in: the program's own labels, the message box's, the input
// box's and the tool tip's. A marked-up text would show "<b>" as bold, and its document loads
// what an "<img src=...>" names with a read of its own (a device read without end, a pipe that
// holds the program). So every label is made plain text when it is polished: that comes before
// it is first measured, laid out or drawn (a label measures itself only polished, and a window
// polishes its labels before it shows them), whoever built it and whatever text it was given.
// The program shows no markup of its own; a label that ever must would be the one exception
// here.
class PlainLabels final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched))
                label->setTextFormat(Qt::PlainText);
        return false;
    }
};

}  // namespace

void showTextPlain()
{
    // The rule lives with the application object, and ends with it; one is enough.
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("twPlainLabels");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* rule = new PlainLabels(app);
    rule->setObjectName(name);
    app->installEventFilter(rule);
}

namespace {
const QString kMarkPlace = QStringLiteral("[*]");
const QString kMarkPlaceWritten = QStringLiteral("[*][*]");
}  // namespace

// Every "[*]" doubled: a run of them (the only way two can meet, as one cannot overlap the
// next) is even, and Qt shows half of it, each "[*][*]" as "[*]".
void setTitleAsWritten(QWidget& window, const QString& title)
{
    window.setWindowTitle(QString(title).replace(kMarkPlace, kMarkPlaceWritten));
}

QString titleAsWritten(const QWidget& window)
{
    return window.windowTitle().replace(kMarkPlaceWritten, kMarkPlace);
}

}  // namespace tw
