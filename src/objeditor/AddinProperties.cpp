// Add-in controls in the editor: the list of installed add-in files with its one-time security
// question and live preview, and the property panel of the current add-in object, whose value
// widgets pass every edit back to the control.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objeditor/EditorHooks.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "platform/AddinRegistry.h"
#include "plot/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tw {

namespace {

// The preview is a sample: nothing of the program is offered to it.
class PreviewHost final : public AddinHost {
public:
    // The control-facing calls do nothing and the control count is 0, so an add-in that asks its
    // host about the program during a preview finds no controls and changes nothing.
    void runControlCode(qint16) override {}
    void Load_Obj_Edit(qint16) override {}
    int getControlNum() override { return 0; }
    void getControls(qint16, QString&, QString&) override {}
};

// One host serves every preview. Being a function static, it lives until the program ends, so the
// pointer handed to an add-in outlasts the widget built with it.
PreviewHost& previewHost()
{
    static PreviewHost host;
    return host;
}

}  // namespace

void ObjectEditor::wireAddins()
{
    connect(lstControlFiles, &QListWidget::itemClicked, this, [this] { lstControlFiles_Click(); });
    EditorHook::on(lstControlFiles).focusOut = [this] { lstControlFiles_LostFocus(); };

    // Every value widget ends here. The object is looked up at the time of the edit, not at
    // wiring, and one whose kind does not start with "POCX:" is passed over.
    auto pass = [this](const QString& name, const QString& value) {
        // A failure of the control is logged; the editor goes on.
        guardEntry(m_app, QStringLiteral("frmobjset setcontrolprop  "), [&] {
            PlotObjRec& rec = current();
            if (!rec.kind.startsWith(QLatin1String("POCX:")))
                return;
            QString n = name;
            QString v = value;
            addinOf(rec.widget()).setcontrolprop(n, v);
        });
    };
    auto listEntry = [this] { return drpProps->currentItem() ? drpProps->currentItem()->text() : QString(); };
    // Enter sends the text at once and swallows the key; leaving the box sends it again, changed
    // or not. Both use addinPropName, the name drpProps_Click stored, instead of asking the list
    // which row is current now.
    auto enterOrLeave = [this, pass](QWidget* w, std::function<QString()> text) {
        EditorHook& h = EditorHook::on(w);
        h.key = [this, pass, text](int key) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            pass(addinPropName, text());
            return true;
        };
        h.focusOut = [this, pass, text] { pass(addinPropName, text()); };
    };
    enterOrLeave(txtObjText, [this] { return txtObjText->text(); });
    enterOrLeave(txtSpecialObj, [this] { return txtSpecialObj->text(); });
    enterOrLeave(cboObjList, [this] { return cboObjList->currentText(); });
    connect(chkObjCheck, &QCheckBox::toggled, this,
            [pass, listEntry](bool on) { pass(listEntry(), on ? QStringLiteral("1") : QStringLiteral("0")); });
    // activated fires for a choice by the user only, so filling the box or setting its index in
    // drpProps_Click sends nothing to the control.
    connect(cboObjList, &QComboBox::activated, this, [this, pass, listEntry] { pass(listEntry(), cboObjList->currentText()); });
    connect(cboObjListOnly, &QComboBox::activated, this,
            [this, pass, listEntry] { pass(listEntry(), cboObjListOnly->currentText()); });
    connect(cmdCallSpecial, &QPushButton::clicked, this, [this] { cmdCallSpecial_Click(); });
}

void ObjectEditor::lstControlFiles_Click()
{
    const QListWidgetItem* item = lstControlFiles->currentItem();
    if (!item)
        return;
    // The text is copied before the question is asked; the list item itself is not touched
    // afterwards.
    const QString file = item->text();
    auto build = [this, file] {
        guardEntry(m_app, QStringLiteral("frmObjSet lstControlFiles  "), [&] {
            // The old preview goes first and its pointer is cleared, so a failure further down
            // leaves no preview instead of a dangling pointer.
            delete addinPreview;
            addinPreview = nullptr;
            // Only an installed add-in is made, by its registry entry.
            QString base;
            // The list shows base name plus ".so": an entry "gauge.so" matches the registry file
            // whose base is "gauge". An entry without a match leaves base empty and ends in
            // FileNotFound.
            for (const AddinRegistry::File& f : m_app.objects().addinRegistry().files())
                if (f.base + QStringLiteral(".so") == file)
                    base = f.base;
            if (base.isEmpty())
                throw RunError(RunError::FileNotFound);
            QString className;
            AddinFactory& factory = m_app.objects().addinRegistry().factory(base, className);
            // factory() has to run before this, as it supplies className. The widget is created
            // with picControl as its parent.
            QWidget* w = guardedAddinCall([&] { return factory.create(className, picControl, &previewHost()); });
            if (!w)
                throw RunError(RunError::ObjectNotSet);
            w->setObjectName(QStringLiteral("test1"));
            addinPreview = w;
            // The offset is 3 percent of the frame in whole pixels: a width of 250 gives 750 / 100
            // = 7.
            w->move(picControl->width() * 3 / 100, picControl->height() * 3 / 100);
            w->show();
            picControl->show();
        });
    };
    // The question comes only while mnuReqApp is checked and no earlier one was answered with yes.
    // A no builds nothing and leaves AddinWarned unset, so the next click asks again.
    if (m_app.shell().isChecked(QStringLiteral("mnuReqApp")) && !AddinWarned) {
        if (m_app.dialogs().msgBoxYesNo(QStringLiteral("Using controls from other sources\r\nmay risk security of your "
                                                       "system. \r\nUse controls?"),
                                        {}, Dialogs::Icon::Exclamation)) {
            build();
            AddinWarned = true;
        }
        return;
    }
    build();
}

// A preview lasts only while the list has the focus; deleting a null pointer is harmless when none
// was built.
void ObjectEditor::lstControlFiles_LostFocus()
{
    guardEntry(m_app, QStringLiteral("frmObjSet lstControlFiles_lostFocus  "), [&] {
        delete addinPreview;
        addinPreview = nullptr;
        picControl->hide();
    });
}

// Shows the chosen property. Each step has its own guard, so a control that fails at one call, say
// its tip, still gets the remaining fields filled.
void ObjectEditor::drpProps_Click()
{
    const QString proc = QStringLiteral("frmobjset drpProps click  ");
    guardEntry(m_app, proc, [&] { addinPropName = drpProps->currentItem() ? drpProps->currentItem()->text() : QString(); });
    // All value widgets are hidden first; the switch below then shows just those of the property's
    // type.
    for (QWidget* w : std::initializer_list<QWidget*>{chkObjCheck, txtObjText, cboObjList, cboObjListOnly, txtSpecialObj,
                                                      cmdCallSpecial})
        w->hide();
    const QString name = addinPropName;
    auto addin = [this] { return addinOf(current().widget()); };
    // The parsed fields are copied out of the application's splitter before use. Only the first 51
    // are considered, and empty ones count toward that limit though they are not added.
    auto fill = [&](QComboBox* box) {
        FieldSplitter& split = m_app.fields();
        split.ParseData(addin().getproplist(name));
        const QStringList fields = split.ParsedFields;
        box->clear();
        for (int i = 0; i <= 50 && i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                box->addItem(fields[i]);
    };
    // If GetType fails, t stays 0 and the switch falls to its default: no value widget is shown.
    int t = 0;
    guardEntry(m_app, proc, [&] { t = addin().GetType(name); });
    guardEntry(m_app, proc, [&] {
        switch (t) {
        case 1:
            txtObjText->show();
            txtObjText->setText(addin().GetControlProp(name).toString());
            break;
        case 2:
            chkObjCheck->show();
            // The value is cut to a whole number before the test: 0.9 becomes 0 and leaves the box
            // clear, -1 checks it.
            chkObjCheck->setChecked(wholeClamped<int>(addin().GetControlProp(name).toDouble(), Rounding::Truncate) != 0);
            chkObjCheck->setText(name);
            break;
        case 3:
            cboObjList->show();
            fill(cboObjList);
            cboObjList->setEditText(addin().GetControlProp(name).toString());
            break;
        case 4:
            cboObjListOnly->show();
            fill(cboObjListOnly);
            // No row is preselected, so this type does not show the property's present value.
            cboObjListOnly->setCurrentIndex(-1);
            break;
        case 5:
            txtSpecialObj->show();
            cmdCallSpecial->show();
            txtSpecialObj->setText(addin().GetControlProp(name).toString());
            break;
        default:
            break;
        }
    });
    guardEntry(m_app, proc, [&] {
        const QString tip = addin().getcontrolproptip(name);
        txtobjectTip->setPlainText(tip.isEmpty() ? QStringLiteral("No Tip Available") : tip);
    });
    guardEntry(m_app, proc, [&] { lblUpdate->setText(addin().getsetString()); });
    guardEntry(m_app, proc, [&] { txtTT->setText(addin().getcontroltip()); });
}

// The control edits its property itself and the text it returns replaces the box's. The second
// step is guarded apart: if editspecial fails, the text already in the box is still sent to the
// control.
void ObjectEditor::cmdCallSpecial_Click()
{
    const QString proc = QStringLiteral("frmobjset cmdcallspecial  ");
    const QString entry = drpProps->currentItem() ? drpProps->currentItem()->text() : QString();
    guardEntry(m_app, proc, [&] { txtSpecialObj->setText(addinOf(current().widget()).editspecial(entry)); });
    guardEntry(m_app, proc, [&] {
        QString n = addinPropName;
        QString v = txtSpecialObj->text();
        addinOf(current().widget()).setcontrolprop(n, v);
    });
}

}  // namespace tw
