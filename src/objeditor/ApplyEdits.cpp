// Applying edits: the editor's one apply routine, which writes the shown fields back into the
// object the entry list selects and into its widget. It changes the record and the widget
// directly and queues no instruction text; only the drawn kinds are redrawn.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/Palette.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/KindPage.h"
#include "objects/ListControls.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace tw {

namespace {

const QString kApplyFailed = QStringLiteral("An error occurred. Please check setting");
const QString kPictureProc = QStringLiteral("frmobjset OK_Click  ");
// An object plot's limit that follows the data.
constexpr float kAutoLimit = -123456.f;

ObjectControl& controlOf(PlotObjRec& rec)
{
    if (!rec.control || !rec.control->widget())
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}

}  // namespace

double BoxValue::number(const QLineEdit* box)
{
    const std::optional<double> v = toNumber(box->text());
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return *v;
}

double BoxValue::leading(const QLineEdit* box) { return val(box->text()); }

ColorRef BoxValue::palette(const QLineEdit* box)
{
    const double index = roundHalfEven(leading(box));
    if (index < 0 || index > 15)
        throw RunError(RunError::InvalidPropertyValue);
    return qbColor(int(index));
}

bool BoxValue::buttonFace(const QLineEdit* box) { return leading(box) == 7; }

float BoxValue::limit(const QLineEdit* box)
{
    const QString t = trim(box->text());
    return (t.isEmpty() || t == QLatin1String("A")) ? kAutoLimit : float(leading(box));
}

int BoxValue::border(const QLineEdit* box)
{
    const double b = leading(box);
    if (b != 0 && b != 1)
        throw RunError(RunError::InvalidPropertyValue);
    return int(b);
}

void ObjectEditor::OK_Click(int index)
{
    Q_UNUSED(index);
    if (listFilling)
        return;
    ObjectTable& t = m_app.objects().table();
    t.ObjCurrent = qint16(drpObjects->currentIndex() - 4);
    if (t.ObjCurrent == 0)
        return;
    // Nothing is applied while a text the files could not keep stays in its box, told.
    if (refusesUnstorable())
        return;
    try {
        applyShown();
    } catch (...) {
        // Steps already done stay; the rest, the redraw included, is skipped. Nothing is logged.
        m_app.dialogs().msgBox(kApplyFailed);
    }
}

void ObjectEditor::applyShown()
{
    Objects& objects = m_app.objects();
    ObjectTable& t = objects.table();
    // A special entry's negative index or a stale entry names no object.
    if (t.ObjCurrent < 1 || t.ObjCurrent > t.ObjCount)
        throw RunError(RunError::SubscriptOutOfRange);
    PlotObjRec& rec = t.record(t.ObjCurrent);
    ObjectControl& c = controlOf(rec);

    QRectF p = c.place();
    p.moveLeft(BoxValue::number(txtObj[0]));
    c.setPlace(p);
    p.moveTop(100 - BoxValue::number(txtObj[1]));
    c.setPlace(p);
    const double width = BoxValue::number(txtObj[2]);
    if (width < 0)
        throw RunError(RunError::InvalidPropertyValue);
    p.setWidth(width);
    c.setPlace(p);
    rec.topPct = float(c.place().top());
    rec.leftPct = float(c.place().left());
    rec.widthPct = float(c.place().width());
    c.setTip(txtTT->text());
    // A kind whose height is its font's keeps it.
    if (const ObjectKind* kind = objects.kindOf(rec); !kind || !kind->traits.heightFromFont) {
        const double height = BoxValue::number(txtObj[3]);
        if (height < 0)
            throw RunError(RunError::InvalidPropertyValue);
        p = c.place();
        p.setHeight(height);
        c.setPlace(p);
        rec.heightPct = float(c.place().height());
    }
    c.setVisible(chkVisible->isChecked());
    rec.code = replaced(replaced(trim(MacroEditor::boxText(txtObjCode)), u"\r\n", u"(ER)"), u"\n", u"(ER)");
    rec.updateCode = txtObjUpdate->text();
    t.rename(t.ObjCurrent, txtObjName->text());
    applyKind(rec, c);
}

namespace {
QString boxCalled(const QString& caption) { return QStringLiteral("The \"") + caption + QStringLiteral("\" box"); }
}  // namespace

QString ObjectEditor::unstorableText(const PlotObjRec& rec, int slot) const
{
    using Kept = KindPage::Kept;
    QString reason;
    const auto check = [&reason](const QString& what, const QString& text, bool commaFree) {
        if (reason.isEmpty())
            reason = unstorableReason(what, text, commaFree);
    };
    if (slot < 0)
        check(boxCalled(QStringLiteral("Name:")), txtObjName->text(), false);
    if (const KindPage* page = pageOf(rec))
        for (const KindPage::Slot& s : page->fields)
            if (s.kept != Kept::Number && (slot < 0 || s.index == slot))
                check(boxCalled(QLatin1String(s.caption)), txtObj.at(size_t(s.index))->text(), s.kept == Kept::Field);
    if (slot >= 0)
        return reason;
    // The tip, the update text and the code are written whole after their "=": commas stay.
    check(boxCalled(QStringLiteral("Text Tip:")), txtTT->text(), false);
    check(boxCalled(QStringLiteral(".Set update:")), txtObjUpdate->text(), false);
    check(boxCalled(QStringLiteral("Event Code:")), MacroEditor::boxText(txtObjCode), false);
    return reason;
}

bool ObjectEditor::refusesUnstorable(int slot)
{
    const ObjectTable& t = m_app.objects().table();
    const int index = drpObjects->currentIndex() - 4;
    if (index < 1 || index > t.ObjCount)
        return false;
    const QString reason = unstorableText(t.record(index), slot);
    if (reason.isEmpty())
        return false;
    m_app.dialogs().msgBox(reason);
    return true;
}

bool ObjectEditor::refusesUnstorable(const QString& what, const QString& text)
{
    const QString reason = unstorableReason(what, text, false);
    if (reason.isEmpty())
        return false;
    m_app.dialogs().msgBox(reason);
    return true;
}

void ObjectEditor::applyFont(PlotObjRec& rec, ObjectControl& c)
{
    const QFont sample = txtFont->font();
    const double size = sample.pointSizeF();
    QFont f = c.font();
    f.setPointSizeF(m_app.objects().scaledFontSize(size));
    f.setBold(sample.bold());
    f.setFamily(sample.family());
    f.setItalic(sample.italic());
    c.setFont(f);
    const std::optional<int> whole = cint(size);
    if (!whole)
        throw RunError(RunError::Overflow);
    rec.fontSize = qint16(*whole);
}

void ObjectEditor::applyKind(PlotObjRec& rec, ObjectControl& c)
{
    if (const KindPage* page = pageOf(rec); page && page->apply) {
        page->apply(*this, rec, c);
    } else if (rec.kind.contains(QLatin1String("OCX"))) {
        Objects& objects = m_app.objects();
        if (objects.addinHooks.setcontroltip)
            objects.addinHooks.setcontroltip(objects.table().ObjCurrent, txtTT->text());
    }
}

// A selection made by the editor: the kind's click handling (value and code) does not run.
void ObjectEditor::selectQuietly(EntryControl& list, int row)
{
    std::function<void()> clicked = std::exchange(list.clicked, nullptr);
    try {
        list.select(row);
    } catch (...) {
        list.clicked = std::move(clicked);
        throw;
    }
    list.clicked = std::move(clicked);
}

// The placeholder first, then the named picture, then nothing for an empty box; each step
// that fails is logged and the next one runs, so a missing file leaves the placeholder.
void ObjectEditor::showPicture(ObjectControl& c, const QString& name, const QLineEdit* box)
{
    trapped(m_app, kPictureProc, [&] { c.setPicture(editorPicture(QStringLiteral("unknown.jpg"))); });
    trapped(m_app, kPictureProc, [&] { c.setPicture(editorPicture(name)); });
    trapped(m_app, kPictureProc, [&] {
        if (box->text().isEmpty())
            c.setPicture(QImage());
    });
}

}  // namespace tw
