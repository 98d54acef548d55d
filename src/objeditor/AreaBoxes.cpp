// The object area's boxes on the Config tab: code boxes store their code on leaving, the
// background box and the timers queue their instructions, the percent rows queue theirs. What
// they queue is the user's own line (a picture "grün.bmp", a timer code of any letters), not a
// board's bytes: the character check passes it as queued.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Paths.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceiveQueue.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/EditorHooks.h"
#include "objects/ObjectDrag.h"
#include "objects/Objects.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tw {

namespace {

// A box's text as stored: every CR LF becomes "(ER)".
QString stored(const QString& text) { return QString(text).replace(QLatin1String("\r\n"), QLatin1String("(ER)")); }
QString stored(const QPlainTextEdit* box) { return stored(MacroEditor::boxText(box)); }

}  // namespace

void ObjectEditor::wireAreaBoxes()
{
    Objects& objects = m_app.objects();
    const std::tuple<QPlainTextEdit*, QString Objects::*, const char*> codeBoxes[] = {
        {txtBackCode, &Objects::oBackCode, "The back-click code"},
        {txtoAnalogCode, &Objects::oAnalogCode, "The analog arrival code"},
        {txtoMessageCode, &Objects::oMessageCode, "The message arrival code"},
        {txtReset, &Objects::oResetCode, "The reset code"}};
    for (const auto& [box, code, what] : codeBoxes) {
        EditorHook::on(box).focusOut = [this, &objects, box = box, code = code, what = what] {
            // A code the files could not keep stays in its box, told, and is not taken.
            if (!refusesUnstorable(QLatin1String(what), stored(box)))
                objects.*code = stored(box);
            if (box == txtReset)
                editPending = false;
        };
    }

    WholeTextOnFocus::install(txtBackColor);
    EditorHook& back = EditorHook::on(txtBackColor);
    back.focusOut = [this] { txtBackColor_LostFocus(); };
    back.drop = [this](const QMimeData* data) {
        const ObjectDrag d = ObjectDrag::read(data);
        switch (d.source) {
        case ObjectDrag::Source::Reference:
            txtBackColor->setText(d.text);
            return;
        case ObjectDrag::Source::File:
            // A picture of the media folder is named relative to it.
            txtBackColor->setText(QString(d.text).remove(m_mediaFolder));
            break;
        case ObjectDrag::Source::Swatch:
            txtBackColor->setText(d.text);
            break;
        default:
            return;
        }
        txtBackColor_LostFocus();
    };

    connect(cmdTimers, &QPushButton::clicked, this, [this] { cmdTimers_Click(); });
    for (QWidget* box : std::initializer_list<QWidget*>{txtTimer0, txtTimer0T, txtTimer1, txtTimer1T})
        EditorHook::on(box).focusOut = [this] { cmdTimers_Click(); };
    for (QLineEdit* interval : {txtTimer0T, txtTimer1T}) {
        WholeTextOnFocus::install(interval);
        EditorHook::on(interval).focusIn = [this] { editPending = false; };
    }
    for (QLineEdit* pct : {txtFPERX, txtFPERY, txtPPERX, txtPPERY})
        WholeTextOnFocus::install(pct);
    connect(cmdFPER, &QPushButton::clicked, this, [this] { cmdFPER_Click(); });
    connect(cmdPPER, &QPushButton::clicked, this, [this] { cmdPPER_Click(); });
}

void ObjectEditor::txtBackColor_LostFocus()
{
    // A picture name the files could not keep stays in the box, told, and is not queued.
    if (refusesUnstorable(QStringLiteral("The \"Back Color or Image:\" box"), txtBackColor->text()))
        return;
    addRaw(m_app, QStringLiteral("!POBJ oBack=") + txtBackColor->text());
}

void ObjectEditor::cmdTimers_Click()
{
    const std::tuple<const char*, QPlainTextEdit*, QLineEdit*> timers[] = {{"0", txtTimer0, txtTimer0T},
                                                                          {"1", txtTimer1, txtTimer1T}};
    // Neither timer is set while a code the files could not keep stays in its box, told.
    for (const auto& [n, code, interval] : timers)
        if (refusesUnstorable(QStringLiteral("The timer ") + QLatin1String(n) + QStringLiteral(" code"), stored(code)))
            return;
    for (const auto& [n, code, interval] : timers) {
        const QString t = QLatin1String(n);
        m_app.rawdatain().prepend(QStringLiteral("!POBJ oTimer") + t + QStringLiteral(".code=") + stored(code) + u'\r'
                                  + QStringLiteral("!POBJ oTimer") + t + u'=' + stored(interval->text()) + u'\r');
    }
}

void ObjectEditor::cmdFPER_Click()
{
    m_app.rawdatain().prepend(QStringLiteral("!APER ") + txtFPERX->text() + u',' + txtFPERY->text() + u'\r');
}

void ObjectEditor::cmdPPER_Click()
{
    m_app.rawdatain().prepend(QStringLiteral("!PPER ") + txtPPERX->text() + u',' + txtPPERY->text() + u'\r');
}

}  // namespace tw
