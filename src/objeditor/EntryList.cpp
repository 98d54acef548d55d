// The entry list and showing an entry: the five special entries and one per object, the choice
// that makes an entry current and shows its frame, the rebuild after table changes, and
// `Load_object`, which fills the fields every object has before the kind's page.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/NestedWaits.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "maceditor/MacroEditor.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tw {

namespace {

// Fills the editor's drop-down from the object table and turns a chosen entry into the frame and
// fields shown. A choice runs from selectEntry through drpObjects_Click, which sets ObjCurrent, to
// Load_object and showObject; showObject refills the list and selects the entry again while
// listFilling is set, so that the click handler returns early instead of starting another load.
// Objects are read in small guarded steps: first the common fields, then kindPage for slots 4 to
// 10. The list order, ObjCurrent and the table's records must agree, so showObject compares the
// table's generation after letting window events run.
const QString kShowProc = QStringLiteral("frmObjSet Load_Object  ");

// The order is fixed by the arithmetic index - 4: entries 0 to 4 give ObjCurrent -4 to 0, and the
// first object, at index 5, gives 1. Moving "oMessage" would break fieldHandlersOff, which tests
// for -1.
const char* const kSpecialEntries[] = {"oTimers", "oBack", "oAnalog", "oMessage", "oReset"};

// Code is kept with "(ER)" where a line ends; a box needs real line breaks.
QString codeShown(const QString& code) { return replaced(code, u"(ER)", u"\r\n"); }

}  // namespace

template <class F>
void ObjectEditor::step(F&& body)
{
    // One guard per step, all under the same procedure name, rather than one guard around the
    // whole load.
    guardEntry(m_app, kShowProc, std::forward<F>(body));
}

// A record named "POBJ:  Knob" of kind "POBJ:OMETER" is listed as "Knob--OMETER". The "--" is in
// each object's text, so an object can't be mistaken in showFrameFor for a special entry, even
// when it is named "oBack".
QString ObjectEditor::entryText(const PlotObjRec& rec)
{
    const QString name = replaced(rec.name, u"POBJ:  ", u"");
    const QString kind = replaced(replaced(rec.kind, u"POBJ:", u""), u"POCX:", u"");
    return name + QStringLiteral("--") + kind;
}

QStringList ObjectEditor::entryTexts() const
{
    QStringList texts;
    for (const char* s : kSpecialEntries)
        texts << QLatin1String(s);
    const ObjectTable& t = m_app.objects().table();
    // Records count from 1 and follow the five special entries without gaps, so record i stands at
    // list index i + 4.
    for (int i = 1; i <= t.ObjCount; ++i)
        texts << entryText(t.record(i));
    return texts;
}

void ObjectEditor::refillList()
{
    // Clearing and filling change the current index, which must not pass for a choice by the user.
    const QSignalBlocker quiet(drpObjects);
    drpObjects->clear();
    drpObjects->addItems(entryTexts());
    // Qt selects the first item put into an empty combo box; -1 leaves nothing chosen until
    // selectEntry.
    drpObjects->setCurrentIndex(-1);
}

void ObjectEditor::selectEntry(int index)
{
    if (index < 0 || index >= drpObjects->count())
        throw RunError(RunError::InvalidArgument);
    {
        // The signals are held back and the handler called by hand below, so it runs once, even
        // for the index already current, where Qt would send no signal.
        const QSignalBlocker quiet(drpObjects);
        drpObjects->setCurrentIndex(index);
    }
    drpObjects_Click();
}

void ObjectEditor::hideOptionalFields()
{
    // These belong to some kinds only. They go out of sight before the next object is shown, and
    // its page brings back those it uses.
    for (QWidget* w : std::initializer_list<QWidget*>{lblObj[10], txtObj[10], chkReset, chkGrid, txtFont, cmdFont,
                                                      lblFont, picImgU, picImgD})
        w->hide();
}

void ObjectEditor::showFrameFor(const QString& text)
{
    QWidget* own = nullptr;
    // The names cross here: "oTimers" has frmoBack, while "oBack" has frmBack.
    if (text == QLatin1String("oTimers"))
        own = frmoBack;
    else if (text == QLatin1String("oReset"))
        own = frmReset;
    else if (text == QLatin1String("oBack"))
        own = frmBack;
    else if (text == QLatin1String("oAnalog"))
        own = frmOAnalog;
    else if (text == QLatin1String("oMessage"))
        own = frmoMessage;
    if (!own) {
        // An object entry: the message frame is left as it is.
        for (QWidget* f : std::initializer_list<QWidget*>{frmReset, frmBack, frmoBack, frmOAnalog})
            f->hide();
        frmCode->show();
        return;
    }
    // The other special frames are not hidden here; drpObjects_Click has hidden all five before it
    // calls this.
    own->show();
    frmCode->hide();
    if (own == frmBack)
        txtBackColor->setText(backColourText());
}

QString ObjectEditor::backColourText() const
{
    Objects& objects = m_app.objects();
    // A picture under the program's media folder is shown by its path below that folder, compared
    // without regard to case; one from elsewhere keeps its full path.
    if (!objects.backImage.isEmpty())
        return replacedCI(objects.backImage, QString(m_app.paths().programDir() + QStringLiteral("media\\")), {});
    ObjectHost& host = objects.host();
    const ColorRef back = host.PicBack()->backColor();
    if (back != qbColor(7) || back != host.windowBackColor()) {
        // The system button colour is shown as "7" too; any other colour outside the palette
        // leaves the box empty.
        if (back == host.buttonFace())
            return QStringLiteral("7");
        const std::optional<int> index = QBColorIndex(back);
        return index ? QString::number(*index) : QString();
    }
    return txtBackColor->text();
}

void ObjectEditor::fillTimers()
{
    Objects& objects = m_app.objects();
    MacroEditor::setBoxText(txtTimer0, codeShown(objects.PTimer[0].tag));
    MacroEditor::setBoxText(txtTimer1, codeShown(objects.PTimer[1].tag));
    // The timer counts in milliseconds and the box shows seconds: 2500 is shown as 2.5.
    txtTimer0T->setText(numText(objects.PTimer[0].timer.interval() / 1000.0));
    txtTimer1T->setText(numText(objects.PTimer[1].timer.interval() / 1000.0));
}

void ObjectEditor::fillSpecialBoxes()
{
    // All the special entries' boxes are filled, whichever entry was chosen, so none keeps the
    // text of an earlier state.
    Objects& objects = m_app.objects();
    fillTimers();
    MacroEditor::setBoxText(txtReset, codeShown(objects.oResetCode));
    MacroEditor::setBoxText(txtBackCode, codeShown(objects.oBackCode));
    MacroEditor::setBoxText(txtoAnalogCode, codeShown(objects.oAnalogCode));
    MacroEditor::setBoxText(txtoMessageCode, codeShown(objects.oMessageCode));
}

void ObjectEditor::drpObjects_Click()
{
    const FocusHold hold(*this);
    FrmObjOCX->hide();
    // Cleared before Load_object is reached, so a choice made in the list does not apply pending
    // edits there.
    editPending = false;
    // While the list is being filled, the choice comes from showObject, which has already settled
    // ObjCurrent. Going on would hide its fields and start a load inside the load.
    if (listFilling)
        return;
    const int index = drpObjects->currentIndex();
    m_app.objects().table().ObjCurrent = qint16(index - 4);
    for (QWidget* f : std::initializer_list<QWidget*>{frmReset, frmBack, frmoBack, frmOAnalog, frmoMessage})
        f->hide();
    for (int i = 0; i <= 10; ++i) {
        txtObj.at(size_t(i))->hide();
        lblObj.at(size_t(i))->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{chkReset, chkGrid, txtFont, cmdFont, lblFont, Label3, txtObjName,
                                                      picImgU, picImgD})
        w->hide();
    fillSpecialBoxes();
    showFrameFor(drpObjects->currentText());
    // "oReset", index 4, passes as well, but with ObjCurrent at 0 showObject returns early.
    if (index > 3)
        Load_object(0);
}

void ObjectEditor::load_names()
{
    const FocusHold hold(*this);
    editPending = false;
    hideOptionalFields();
    Label3->hide();
    txtObjName->hide();
    frmoBack->show();
    frmReset->hide();
    frmCode->hide();
    frmBack->hide();
    listFilling = true;
    refillList();
    // Must be off before selectEntry: otherwise the handler would return without setting
    // ObjCurrent to -4 and the list would show an entry that is not current.
    listFilling = false;
    selectEntry(0);
}

void ObjectEditor::Load_object(int indexnum)
{
    const FocusHold hold(*this);
    ObjectTable& t = m_app.objects().table();
    FrmObjOCX->hide();
    // 0 means the object already current; any other number makes that one current first.
    if (indexnum != 0)
        t.ObjCurrent = indexnum;
    if (editPending) {
        // The pending edits go to the entry still selected; what is shown next is the new choice.
        const int chosen = t.ObjCurrent;
        OK_Click(0);
        t.ObjCurrent = chosen;
    }
    editPending = false;
    showObject();
    // showObject sets this flag in a step that can fail before clearing it. Left on, it would make
    // drpObjects_Click ignore later choices.
    listFilling = false;
}

QString ObjectEditor::pathExpanded(const QString& text)
{
    // The macro value is looked up only when the text holds the marker.
    if (!text.contains(QLatin1String("(PATH)")))
        return text;
    QString name = QStringLiteral("PATH");
    return replaced(text, u"(PATH)", m_app.macro().macValues(name));
}

PlotObjRec& ObjectEditor::current()
{
    ObjectTable& t = m_app.objects().table();
    // Special entries have ObjCurrent at 0 or below and no record, so asking for one here fails,
    // as does an index past the last object.
    if (t.ObjCurrent < 1 || t.ObjCurrent > t.ObjCount)
        throw RunError(RunError::SubscriptOutOfRange);
    return t.record(t.ObjCurrent);
}

namespace {
ObjectControl& controlOf(const PlotObjRec& rec)
{
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}
}  // namespace

void ObjectEditor::showObject()
{
    ObjectTable& t = m_app.objects().table();
    step([&] { cmdClrList->hide(); });
    // 0 is "oReset", which has no fields beyond its frame.
    if (t.ObjCurrent == 0)
        return;
    step([&] {
        hideOptionalFields();
        picImgU->clear();
        picImgD->clear();
    });
    bool gone = false;
    step([&] {
        // Pending window events run, but keys and clicks wait until the object shows: typed
        // ahead, they belong to the box the user chose, which gets its focus back only then.
        // The lines they let run may make, remove or rename objects: the list is filled again
        // then, so that its entries stand for the table's records as they are, and the object
        // asked for is found again by its control (its place in the table may have moved). One
        // removed meanwhile is not shown: the list is shown as a line's reload leaves it.
        int asked = 0;
        // A weak reference does not keep a removed object's control alive; once the control is
        // gone, lock() gives null and the object counts as gone.
        std::weak_ptr<ObjectControl> askedFor;
        auto note = [&] {
            asked = t.ObjCurrent;
            askedFor = asked >= 1 && asked <= t.ObjCount ? t.record(asked).control : nullptr;
        };
        note();
        auto fill = [&] {
            listFilling = true;
            // Tells the caller which state of the table the list was filled from; a different
            // generation later means the entries are stale.
            const unsigned filled = t.generation();
            refillList();
            return filled;
        };
        auto refind = [&] {
            // A line that chose an entry meanwhile (its object made, the list reloaded) has
            // the last word, as long as its entry stands.
            if (t.ObjCurrent != asked) {
                // Special entries, 0 and below, always stand; an object entry stands while its
                // index is within the table.
                gone = t.ObjCurrent > t.ObjCount;
            } else if (asked >= 1) {
                const std::shared_ptr<ObjectControl> control = askedFor.lock();
                int found = 0;
                for (int i = 1; control && i <= t.ObjCount && found == 0; ++i)
                    if (t.record(i).control == control)
                        found = i;
                gone = found == 0;
                // If object 3 was asked for and object 1 was removed, its control is now found at
                // 2 and ObjCurrent follows it there. When it is not found, the old index stays and
                // gone sends showObject to load_names.
                t.ObjCurrent = qint16(found ? found : asked);
            }
            note();
        };
        auto choose = [&] {
            // More than five entries means there is at least one object. listFilling is still on,
            // so selectEntry moves the list's choice without loading anything.
            if (drpObjects->count() > 5) {
                const int index = t.ObjCurrent + 4;
                if (index < 0 || index >= drpObjects->count())
                    throw RunError(RunError::InvalidArgument);
                selectEntry(index);
            }
            listFilling = false;
        };
        // The events are no line's, though a line's step may be what shows the object.
        auto letEventsRun = [&] {
            const NestedWaits::NoLine events(m_app.dialogs().waits());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        unsigned filled = fill();
        letEventsRun();
        if (t.generation() != filled) {
            filled = fill();
            refind();
            // This leaves the step only; gone is tested again after it to end showObject.
            if (gone)
                return;
        }
        choose();
        // The choice may itself leave events behind, so they get a second run. A change made there
        // is answered by filling, finding and choosing once more, with no further run after it.
        letEventsRun();
        if (t.generation() != filled) {
            fill();
            refind();
            if (gone)
                return;
            choose();
        }
    });
    if (gone) {
        listFilling = false;
        step([&] { load_names(); });
        return;
    }
    step([&] {
        Objects& objects = m_app.objects();
        MacroEditor::setBoxText(txtBackCode, codeShown(objects.oBackCode));
        MacroEditor::setBoxText(txtoAnalogCode, codeShown(objects.oAnalogCode));
        MacroEditor::setBoxText(txtoMessageCode, codeShown(objects.oMessageCode));
    });
    // With nothing chosen the empty text counts as an object entry and shows the code frame.
    step([&] { showFrameFor(drpObjects->currentIndex() < 0 ? QString() : drpObjects->currentText()); });
    step([&] {
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, txtObjName, txtTT, txtObjCode, txtObjUpdate})
            w->show();
        for (int i = 0; i <= 3; ++i) {
            txtObj.at(size_t(i))->show();
            lblObj.at(size_t(i))->show();
        }
    });
    step([&] {
        const ProgramState& s = m_app.state();
        txtPPERX->setText(numText(s.PlotPctWidth));
        txtPPERY->setText(numText(s.PlotPctHeight));
        fillTimers();
    });
    // A line run meanwhile may have chosen a special entry, which has no record to read.
    if (t.ObjCurrent < 1)
        return;
    step([&] {
        const QRectF place = controlOf(current()).place();
        txtObj[0]->setText(format(place.left(), u"0.0"));
        // The control's place is measured from the top, the "Top:" field from the bottom: a top of
        // 30 is shown as 70.0.
        txtObj[1]->setText(format(100 - place.top(), u"0.0"));
    });
    step([&] { txtObj[2]->setText(format(current().widthPct, u"0.0")); });
    step([&] { txtObj[3]->setText(format(current().heightPct, u"0.0")); });
    step([&] { chkVisible->setChecked(controlOf(current()).isVisible()); });
    // Clears the slots of the kind shown before; kindPage then shows those its own page names.
    step([&] {
        for (int i = 4; i <= 10; ++i) {
            txtObj.at(size_t(i))->hide();
            lblObj.at(size_t(i))->hide();
        }
    });
    step([&] { txtObjUpdate->setText(pathExpanded(current().updateCode)); });
    // Line ends are put in before the path, so an "(ER)" inside the path's value stays as text.
    step([&] { MacroEditor::setBoxText(txtObjCode, pathExpanded(codeShown(current().code))); });
    step([&] { txtObjName->setText(current().name); });
    step([&] { txtTT->setText(controlOf(current()).tip()); });
    step([&] {
        txtObjCode->show();
        Label1->show();
    });
    step([&] { kindPage(current()); });
    // Comes after kindPage, which sets the slots' widths.
    step([&] { widenFields(); });
}

}  // namespace tw
