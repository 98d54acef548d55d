// The object area's boxes on the Config tab: code boxes store their code on leaving, the
// background box and the timers queue their instructions, the percent rows queue theirs.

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

void selectAllOnFocus(QLineEdit* box, std::function<void()> also = {})
{
    EditorHook::on(box).focusIn = [box, also] {
        box->setSelection(0, int(box->text().size()));
        if (also)
            also();
    };
}

}  // namespace

void ObjectEditor::wireAreaBoxes()
{
    Objects& objects = m_app.objects();
    const std::pair<QPlainTextEdit*, QString Objects::*> codeBoxes[] = {{txtBackCode, &Objects::oBackCode},
                                                                       {txtoAnalogCode, &Objects::oAnalogCode},
                                                                       {txtoMessageCode, &Objects::oMessageCode},
                                                                       {txtReset, &Objects::oResetCode}};
    for (const auto& [box, code] : codeBoxes) {
        EditorHook::on(box).focusOut = [this, &objects, box = box, code = code] {
            objects.*code = stored(box);
            if (box == txtReset)
                editPending = false;
        };
    }

    selectAllOnFocus(txtBackColor);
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
        addRaw(m_app, QStringLiteral("!POBJ oBack=") + txtBackColor->text());
    };

    connect(cmdTimers, &QPushButton::clicked, this, [this] { cmdTimers_Click(); });
    for (QWidget* box : std::initializer_list<QWidget*>{txtTimer0, txtTimer0T, txtTimer1, txtTimer1T})
        EditorHook::on(box).focusOut = [this] { cmdTimers_Click(); };
    for (QLineEdit* interval : {txtTimer0T, txtTimer1T})
        selectAllOnFocus(interval, [this] { editPending = false; });
    for (QLineEdit* pct : {txtFPERX, txtFPERY, txtPPERX, txtPPERY})
        selectAllOnFocus(pct);
    connect(cmdFPER, &QPushButton::clicked, this, [this] { cmdFPER_Click(); });
    connect(cmdPPER, &QPushButton::clicked, this, [this] { cmdPPER_Click(); });
}

void ObjectEditor::txtBackColor_LostFocus() { addRaw(m_app, QStringLiteral("!POBJ oBack=") + txtBackColor->text()); }

void ObjectEditor::cmdTimers_Click()
{
    const std::tuple<const char*, QPlainTextEdit*, QLineEdit*> timers[] = {{"0", txtTimer0, txtTimer0T},
                                                                          {"1", txtTimer1, txtTimer1T}};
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
