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
#include "objects/Dials.h"
#include "objects/ListControls.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/Plot.h"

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

// The whole text as a number; anything else, the empty text included, fails.
double number(const QLineEdit* box)
{
    const std::optional<double> v = toNumber(box->text());
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return *v;
}

double leading(const QLineEdit* box) { return val(box->text()); }

// A palette index 0 to 15 from the leading number, halves to even.
ColorRef paletteColour(const QLineEdit* box)
{
    const double index = roundHalfEven(leading(box));
    if (index < 0 || index > 15)
        throw RunError(RunError::InvalidPropertyValue);
    return qbColor(int(index));
}

bool isButtonFace(const QLineEdit* box) { return leading(box) == 7; }

float limit(const QLineEdit* box)
{
    const QString t = trim(box->text());
    return (t.isEmpty() || t == QLatin1String("A")) ? kAutoLimit : float(leading(box));
}

// 0 none or 1 single line; a widget knows no other border.
int borderStyle(const QLineEdit* box)
{
    const double b = leading(box);
    if (b != 0 && b != 1)
        throw RunError(RunError::InvalidPropertyValue);
    return int(b);
}

ObjectControl& controlOf(PlotObjRec& rec)
{
    if (!rec.control || !rec.control->widget())
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}

}  // namespace

void ObjectEditor::OK_Click(int index)
{
    Q_UNUSED(index);
    if (listFilling)
        return;
    ObjectTable& t = m_app.objects().table();
    t.ObjCurrent = qint16(drpObjects->currentIndex() - 4);
    if (t.ObjCurrent == 0)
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
    p.moveLeft(number(txtObj[0]));
    c.setPlace(p);
    p.moveTop(100 - number(txtObj[1]));
    c.setPlace(p);
    const double width = number(txtObj[2]);
    if (width < 0)
        throw RunError(RunError::InvalidPropertyValue);
    p.setWidth(width);
    c.setPlace(p);
    rec.topPct = float(c.place().top());
    rec.leftPct = float(c.place().left());
    rec.widthPct = float(c.place().width());
    c.setTip(txtTT->text());
    if (rec.kind != QLatin1String("POBJ:ODROP")) {
        const double height = number(txtObj[3]);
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
    rec.name = txtObjName->text();
    applyKind(rec, c);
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
    Objects& objects = m_app.objects();
    const QString kind = rec.kind;
    const auto is = [&kind](const char* k) { return kind == QLatin1String(k); };
    const ColorRef face = objects.host().buttonFace();
    // The text kinds' shown text, kept as the value too, and their back colour.
    const auto textAndBack = [&] {
        rec.value = txtObj[4]->text();
        c.setText(txtObj[4]->text());
        c.setBackColor(paletteColour(txtObj[5]));
    };
    if (is("POBJ:OMETER") || is("POBJ:OGAUGE")) {
        rec.num1 = float(number(txtObj[4]));
        rec.num2 = float(number(txtObj[5]));
        if (!txtObj[6]->text().isEmpty())
            rec.num4 = float(number(txtObj[6]));
        if (!txtObj[7]->text().isEmpty())
            rec.num3 = float(number(txtObj[7]));
        rec.value = (leading(txtObj[5]) - leading(txtObj[4])) / 2;
        if (is("POBJ:OMETER"))
            Vlm_Meter_update(objects);
        else
            Vlm_Gauge_update(objects);
    } else if (is("POBJ:OPLOT")) {
        rec.num2 = limit(txtObj[4]);
        rec.num4 = limit(txtObj[5]);
        rec.num1 = limit(txtObj[6]);
        rec.num3 = limit(txtObj[7]);
        rec.text1 = txtObj[8]->text();
        rec.var1 = chkGrid->isChecked() ? 1 : 0;
        rec.var2 = chkReset->isChecked() ? 1 : 0;
        rec.var4 = txtObj[10]->text();
        rec.var5 = txtObj[9]->text();
        if (m_app.plot().hooks.objGrid)
            m_app.plot().hooks.objGrid();
    } else if (is("POBJ:OTEXT") || is("POBJ:OSTEXT")) {
        textAndBack();
        c.setForeColor(paletteColour(txtObj[6]));
        applyFont(rec, c);
    } else if (is("POBJ:OLABEL")) {
        textAndBack();
        c.setAlignment(2);
        if (c.place().height() >= 10)
            c.setAlignment(0);
        if (isButtonFace(txtObj[5])) {
            c.setBackColor(face);
            c.setBackStyle(0);
        } else {
            c.setBackStyle(1);
        }
        c.setForeColor(paletteColour(txtObj[6]));
        c.setBorder(borderStyle(txtObj[8]));
        applyFont(rec, c);
    } else if (is("POBJ:OBANNER")) {
        textAndBack();
        if (isButtonFace(txtObj[5]))
            c.setBackColor(face);
        c.setForeColor(paletteColour(txtObj[6]));
        rec.var1 = leading(txtObj[8]);
        applyFont(rec, c);
    } else if (is("POBJ:OBUTTON")) {
        rec.value = txtObj[4]->text();
        c.setText(txtObj[4]->text());
        applyFont(rec, c);
    } else if (is("POBJ:OCHECK")) {
        c.setText(txtObj[4]->text());
        rec.value = txtObj[5]->text();
        c.setValue(number(txtObj[5]));
        c.setBackColor(paletteColour(txtObj[6]));
        if (isButtonFace(txtObj[6]))
            c.setBackColor(face);
        c.setForeColor(paletteColour(txtObj[7]));
        applyFont(rec, c);
    } else if (is("POBJ:OLIST") || is("POBJ:ODROP")) {
        EntryControl* list = entryControlOf(rec);
        if (!list)
            throw RunError(RunError::ObjectNotSet);
        if (list->count() > 0)
            selectQuietly(*list, 0);
        rec.value = list->text();
        applyFont(rec, c);
    } else if (is("POBJ:OHSLIDER") || is("POBJ:OVSLIDER")) {
        const double minimum = leading(txtObj[4]);
        const double maximum = leading(txtObj[5]);
        if (minimum > maximum)
            throw RunError(RunError::InvalidPropertyValue);
        c.setMinimum(minimum);
        c.setMaximum(maximum);
        c.setValue(leading(txtObj[6]));
        rec.value = c.value();
    } else if (is("POBJ:OHBAR") || is("POBJ:OVBAR")) {
        c.setMaximum(leading(txtObj[4]));
        const double value = leading(txtObj[5]);
        if (value < c.minimum() || value > c.maximum())
            throw RunError(RunError::InvalidPropertyValue);
        c.setValue(value);
        rec.value = c.value();
    } else if (is("POBJ:OIMAGE")) {
        c.setBorder(borderStyle(txtObj[5]));
        rec.imageFile = txtObj[4]->text();
        showPicture(c, rec.imageFile, txtObj[4]);
    } else if (is("POBJ:OIMGBUT")) {
        c.setBorder(borderStyle(txtObj[5]));
        rec.imageFile = txtObj[4]->text();
        rec.text1 = txtObj[6]->text();
        rec.value = txtObj[7]->text();
        // A value that is not 0 or 1 leaves the picture as it is.
        const std::optional<double> state = toNumber(txtObj[7]->text());
        if (state == 0.0)
            showPicture(c, rec.imageFile, txtObj[4]);
        else if (state == 1.0)
            showPicture(c, rec.text1, txtObj[6]);
    } else if (kind.contains(QLatin1String("OCX"))) {
        if (objects.addinHooks.setcontroltip)
            objects.addinHooks.setcontroltip(m_app.objects().table().ObjCurrent, txtTT->text());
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
