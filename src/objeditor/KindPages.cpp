// The kind pages: each kind's page (the field slots 4 to 10 with their captions, values and
// widths, its ".Set" hint, its extras such as the font row, picture previews, the "Clear" button
// and the plot's grid and refresh boxes, its apply step and its "Clear"), registered on its kind;
// and their showing after the common fields. An add-in control lists its properties instead.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "objeditor/KindPage.h"
#include "objects/Dials.h"
#include "objects/ListControls.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "plot/Plot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <functional>

namespace tw {

namespace {

// Describes the kinds' pages as data and shows, applies and clears objects by it.
// registerKindPages stores one KindPage for each keyword; kindPage looks up the page of a record,
// fills its slots through the readers and then lets the extras adjust what the slots and the
// common fields show. The apply functions go the other way, from the boxes to the record and its
// control, so a slot's reader and its apply line must name the same field. A record without a page
// goes to addinPage, which lists the control's properties.
const QString kShowProc = QStringLiteral("frmObjSet Load_Object  ");

using Reader = KindPage::Reader;
using Slot = KindPage::Slot;

QString number(float v) { return numTextSingle(v); }

QString colourText(ColorRef c)
{
    // A colour outside the palette has no index and gives an empty text.
    const std::optional<int> index = QBColorIndex(c);
    return index ? QString::number(*index) : QString();
}

Reader num(float PlotObjRec::*field)
{
    // The reader keeps a pointer to the member, not a value, so one reader serves all records and
    // reads the field as it is when the page is shown.
    return [field](const PlotObjRec& r, ObjectControl&, ColorRef) { return number(r.*field); };
}

Reader text(QVariant PlotObjRec::*field)
{
    return [field](const PlotObjRec& r, ObjectControl&, ColorRef) { return variantText(r.*field); };
}

// kValue reads what the record keeps, kWidgetValue what the control holds now; the two can differ
// until an apply brings them together.
const Reader kValue = text(&PlotObjRec::value);
const Reader kCaption = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return c.text(); };
const Reader kFore = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return colourText(c.foreColor()); };
const Reader kBack = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return colourText(c.backColor()); };
const Reader kBorder = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return QString::number(c.border()); };
const Reader kMin = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.minimum()); };
const Reader kMax = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.maximum()); };
const Reader kWidgetValue = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.value()); };
// The system button colour is compared before the palette, since it need not be a palette colour.
// BoxValue::buttonFace reads the "7" back in the apply steps.
const Reader kButtonBack = [](const PlotObjRec&, ObjectControl& c, ColorRef face) {
    const ColorRef back = c.backColor();
    return back == face ? QStringLiteral("7") : colourText(back);
};
const Reader kImage = [](const PlotObjRec& r, ObjectControl&, ColorRef) { return r.imageFile; };
const Reader kText1 = [](const PlotObjRec& r, ObjectControl&, ColorRef) { return r.text1; };

// --- The apply steps, by kind.

// The text kinds' shown text, kept as the value too, and their back colour.
void applyTextAndBack(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    rec.value = e.txtObj[4]->text();
    c.setText(e.txtObj[4]->text());
    // Takes a 7 as palette colour 7. Kinds for which 7 means the system button colour must set
    // that after this call, as applyLabel and applyBanner do.
    c.setBackColor(BoxValue::palette(e.txtObj[5]));
}

void applyDial(ObjectEditor& e, PlotObjRec& rec, void (*redraw)(Objects&))
{
    const auto& box = e.txtObj;
    // Both scale ends must be whole numbers or fractions with nothing else in the box. A bad
    // maximum ends the apply with the new minimum already in the record and the dial not redrawn.
    rec.num1 = float(BoxValue::number(box[4]));
    rec.num2 = float(BoxValue::number(box[5]));
    // An empty alarm box leaves the record's alarm limit as it was. The alarm minimum is num4 and
    // the maximum num3, the same crossing as in the meter slots.
    if (!box[6]->text().isEmpty())
        rec.num4 = float(BoxValue::number(box[6]));
    if (!box[7]->text().isEmpty())
        rec.num3 = float(BoxValue::number(box[7]));
    rec.value = (BoxValue::leading(box[5]) - BoxValue::leading(box[4])) / 2;
    redraw(e.app().objects());
}

void applyPlot(ObjectEditor& e, PlotObjRec& rec, ObjectControl&)
{
    const auto& box = e.txtObj;
    // The Y limits are num2 and num4, the X limits num1 and num3, as the readers of the plot's
    // page have them. An empty box or "A" is accepted and follows the data.
    rec.num2 = BoxValue::limit(box[4]);
    rec.num4 = BoxValue::limit(box[5]);
    rec.num1 = BoxValue::limit(box[6]);
    rec.num3 = BoxValue::limit(box[7]);
    rec.text1 = box[8]->text();
    rec.var1 = e.chkGrid->isChecked() ? 1 : 0;
    rec.var2 = e.chkReset->isChecked() ? 1 : 0;
    // Slot 10 is the X label in var4 and slot 9 the Y label in var5, so the numbers run against
    // each other.
    rec.var4 = box[10]->text();
    rec.var5 = box[9]->text();
    // The redraw hook may be unset; calling an empty std::function would throw and end the apply.
    if (e.app().plot().hooks.objGrid)
        e.app().plot().hooks.objGrid();
}

void applyField(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    applyTextAndBack(e, rec, c);
    c.setForeColor(BoxValue::palette(e.txtObj[6]));
    e.applyFont(rec, c);
}

void applyLabel(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    applyTextAndBack(e, rec, c);
    // The height decides the alignment: a label of height 9 keeps 2, one of height 10 or more gets
    // 0.
    c.setAlignment(2);
    if (c.place().height() >= 10)
        c.setAlignment(0);
    // Must follow applyTextAndBack, which has just set palette colour 7 for the same box. The back
    // style is set in both branches, so a label changed from 7 to another colour gets style 1
    // again.
    if (BoxValue::buttonFace(e.txtObj[5])) {
        c.setBackColor(e.app().objects().host().buttonFace());
        c.setBackStyle(0);
    } else {
        c.setBackStyle(1);
    }
    c.setForeColor(BoxValue::palette(e.txtObj[6]));
    c.setBorder(BoxValue::border(e.txtObj[8]));
    e.applyFont(rec, c);
}

void applyBanner(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    applyTextAndBack(e, rec, c);
    // Overrides the palette colour as in applyLabel, but the back style is left alone.
    if (BoxValue::buttonFace(e.txtObj[5]))
        c.setBackColor(e.app().objects().host().buttonFace());
    c.setForeColor(BoxValue::palette(e.txtObj[6]));
    // The speed goes to the record only; nothing here passes it to the control.
    rec.var1 = BoxValue::leading(e.txtObj[8]);
    e.applyFont(rec, c);
}

void applyButton(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    rec.value = e.txtObj[4]->text();
    c.setText(e.txtObj[4]->text());
    e.applyFont(rec, c);
}

void applyCheckBox(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    const auto& box = e.txtObj;
    // The caption is set on the control alone, and the page reads it back from there; the record's
    // value is the state from slot 5.
    c.setText(box[4]->text());
    rec.value = box[5]->text();
    c.setValue(BoxValue::number(box[5]));
    // The palette colour comes first and the button colour replaces it when the box reads 7; the
    // other order would lose the button colour.
    c.setBackColor(BoxValue::palette(box[6]));
    if (BoxValue::buttonFace(box[6]))
        c.setBackColor(e.app().objects().host().buttonFace());
    c.setForeColor(BoxValue::palette(box[7]));
    e.applyFont(rec, c);
}

void applyEntries(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    EntryControl* list = entryControlOf(rec);
    if (!list)
        throw RunError(RunError::ObjectNotSet);
    // An apply puts the choice back to the first entry and keeps its text as the value. An empty
    // list has nothing to select, so its text is taken as it stands. What is still typed in "List
    // Add:" is not touched here.
    if (list->count() > 0)
        ObjectEditor::selectQuietly(*list, 0);
    rec.value = list->text();
    e.applyFont(rec, c);
}

void applySlider(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    const double minimum = BoxValue::leading(e.txtObj[4]);
    const double maximum = BoxValue::leading(e.txtObj[5]);
    // Tested before anything is set, so a reversed range such as 10 to 5 leaves the slider as it
    // was. Equal ends are let through.
    if (minimum > maximum)
        throw RunError(RunError::InvalidPropertyValue);
    c.setMinimum(minimum);
    c.setMaximum(maximum);
    c.setValue(BoxValue::leading(e.txtObj[6]));
    // Read back from the control, so that the record agrees with what the slider holds and not
    // with the typed text.
    rec.value = c.value();
}

void applyBar(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    // The new maximum must be in place before the value is tested against it. With 50 and 60
    // typed, the apply fails on the value, and the bar keeps the maximum of 50 but its old value.
    c.setMaximum(BoxValue::leading(e.txtObj[4]));
    const double value = BoxValue::leading(e.txtObj[5]);
    // The minimum is the control's own; the bar's page has no slot for it.
    if (value < c.minimum() || value > c.maximum())
        throw RunError(RunError::InvalidPropertyValue);
    c.setValue(value);
    rec.value = c.value();
}

void applyImage(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    c.setBorder(BoxValue::border(e.txtObj[5]));
    // The name is in the record before the picture is loaded, so it stays there even if the
    // loading fails.
    rec.imageFile = e.txtObj[4]->text();
    e.showPicture(c, rec.imageFile, e.txtObj[4]);
}

void applyImageButton(ObjectEditor& e, PlotObjRec& rec, ObjectControl& c)
{
    const auto& box = e.txtObj;
    c.setBorder(BoxValue::border(box[5]));
    // imageFile is the picture for value 0 and text1 the one for value 1. Both names and the value
    // are kept, whichever picture is shown.
    rec.imageFile = box[4]->text();
    rec.text1 = box[6]->text();
    rec.value = box[7]->text();
    // A value that is not 0 or 1 leaves the picture as it is.
    const std::optional<double> state = toNumber(box[7]->text());
    // A text that is no number gives an empty optional, which equals neither 0 nor 1.
    if (state == 0.0)
        e.showPicture(c, rec.imageFile, box[4]);
    else if (state == 1.0)
        e.showPicture(c, rec.text1, box[6]);
}

// --- "Clear", by kind: each step that fails is passed over silently.
template <class F>
void quietly(F&& body)
{
    // Anything thrown ends here without a report. Callers wrap their steps one by one, so that a
    // failure does not keep the following steps from running.
    try {
        body();
    } catch (...) {
    }
}

void clearEntries(ObjectEditor&, PlotObjRec& rec)
{
    quietly([&] {
        // A missing control or one of another type gives a null pointer and nothing happens. The
        // entries go from the control; the record's value is left.
        if (auto* list = dynamic_cast<EntryControl*>(rec.control.get()))
            list->clearEntries();
    });
}

void clearPictures(ObjectEditor& e, PlotObjRec&)
{
    quietly([&] { e.picImgU->clear(); });
    quietly([&] { e.picImgD->clear(); });
    // The boxes are emptied before the apply below, which reads them; the other order would put
    // the old names back. On an OIMAGE page slot 6 has no use and is emptied all the same.
    quietly([&] { e.txtObj[4]->setText(QString()); });
    quietly([&] { e.txtObj[6]->setText(QString()); });
    quietly([&] {
        // Without automatic setting the record keeps its picture names until the next apply.
        if (e.chkAutoSet->isChecked())
            e.OK_Click(0);
    });
}

}  // namespace

void registerKindPages(Objects& objects)
{
    using E = KindPage::Extra;
    // The page is held as a shared constant: showing, applying and clearing work from the same
    // description, and none of them can change it.
    const auto page = [&objects](const char* keyword, KindPage p) {
        objects.setEditorPage(QLatin1String(keyword), std::make_shared<const KindPage>(std::move(p)));
    };
    // Shared by OMETER and OGAUGE, which differ in their redraw routine. Slot 6 is num4 and slot 7
    // is num3; applyDial writes them in the same way.
    const std::vector<Slot> meter = {{4, "Scale Min:", num(&PlotObjRec::num1), 800},
                                     {5, "Scale Max:", num(&PlotObjRec::num2), 800},
                                     {6, "Alarm Min:", num(&PlotObjRec::num4), 800},
                                     {7, "Alarm Max:", num(&PlotObjRec::num3), 800}};
    using K = KindPage::Kept;
    // A text box's text is a field of its creation line; a scrolling text's, holding a comma,
    // is added whole after it.
    const auto texts = [](K text) {
        return std::vector<Slot>{
            {4, "Text:", kValue, 1300, true, text}, {5, "Back Color:", kBack, 500}, {6, "Text Color:", kFore, 500}};
    };
    // Entries holding a comma are added whole, one line each.
    const std::vector<Slot> list = {{5, "List Add:", nullptr, 1300, true, K::Text}};
    const std::vector<Slot> slider = {{4, "Min:", kMin, 1000}, {5, "Max:", kMax, 1000}, {6, "Value:", kWidgetValue, 1000}};
    // The bars' slots 4 and 5 are maximum and value, one place lower than on the sliders, so
    // applyBar and applySlider can't be exchanged.
    const std::vector<Slot> bar = {{4, "Max:", kMax, 1000}, {5, "Value:", kWidgetValue, 1000}};

    // The lambda picks the redraw routine, because applyDial takes one more argument than an apply
    // step has.
    page("OMETER", {"Update .Set= cur,min,max,low,high", meter, 0,
                    [](ObjectEditor& e, PlotObjRec& rec, ObjectControl&) { applyDial(e, rec, Vlm_Meter_update); }});
    page("OGAUGE", {"Update .Set=cur ,min,max,low,high", meter, 0,
                    [](ObjectEditor& e, PlotObjRec& rec, ObjectControl&) { applyDial(e, rec, Vlm_Gauge_update); }});
    // The order of the slots is tied to applyPlot, which reads the boxes by number. AutoLimits
    // covers slots 4 to 7, so the four limits must stay there.
    page("OPLOT", {"Update .Set=point value",
                   {{4, "Y Min:", num(&PlotObjRec::num2), 800},
                    {5, "Y Max:", num(&PlotObjRec::num4), 800},
                    {6, "X Min:", num(&PlotObjRec::num1), 800},
                    {7, "X Max:", num(&PlotObjRec::num3), 800},
                    {8, "Channel:", kText1, 300, true, K::Field},
                    {9, "Y Label:", text(&PlotObjRec::var5), 800, true, K::Field},
                    {10, "X Label:", text(&PlotObjRec::var4), 800, true, K::Field}},
                   E::GridBoxes | E::AutoLimits,
                   applyPlot});
    page("OTEXT", {".Set Update: text,back color,font color", texts(K::Field), E::FontRow, applyField});
    page("OSTEXT", {".Set Update: text,back color,font color", texts(K::Text), E::FontRow, applyField});
    // Slot 7 is left out and stays hidden; a slot goes by its index and not by its place in the
    // list, and applyLabel reads the border from box 8.
    page("OLABEL", {"Update .Set=text,back color,font color",
                    {{4, "Text:", kValue, 1300, true, K::Field},
                     {5, "Back Color:", kButtonBack, 500},
                     {6, "Text Color:", kFore, 500},
                     {8, "Border (0/1):", kBorder, 200}},
                    E::FontRow | E::NoCodeCaption,
                    applyLabel});
    page("OBANNER", {"Update .Set=text,back color,font color, speed",
                     {{4, "Text:", kValue, 1300, true, K::Field},
                      {5, "Back Color:", kButtonBack, 500},
                      {6, "Text Color:", kFore, 500},
                      {8, "Speed:", text(&PlotObjRec::var1), 500}},
                     E::FontRow | E::NoCode,
                     applyBanner});
    page("OBUTTON", {"Update .Set=text", {{4, "Text:", kCaption, 1300, true, K::Field}}, E::FontRow, applyButton});
    page("OCHECK", {"Update .Set=value",
                    {{4, "Text:", kCaption, 1300, true, K::Field},
                     {5, "Value (0/1):", kValue, 200},
                     {6, "Back Color:", kButtonBack, 500},
                     {7, "Text Color:", kFore, 500}},
                    E::FontRow,
                    applyCheckBox});
    // The list alone asks for EnableWidget; otherwise it shares its slot, apply step and "Clear"
    // with ODROP.
    page("OLIST",
         {"Update .Set=Value", list, E::FontRow | E::ClearButton | E::EnableWidget, applyEntries, clearEntries});
    page("ODROP", {"Update .Set=value", list, E::FontRow | E::ClearButton, applyEntries, clearEntries});
    page("OHSLIDER", {"Update .Set=value,min,max", slider, 0, applySlider});
    page("OVSLIDER", {"Update .Set=value,min,max", slider, 0, applySlider});
    page("OHBAR", {"Update .Set=value,max", bar, E::NoCode, applyBar});
    page("OVBAR", {"Update .Set=value,max", bar, E::NoCode, applyBar});
    // The path box stays hidden, but it still holds the name that the preview, the apply step and
    // "Clear" work on.
    page("OIMAGE", {"Update .Set=media path\\image",
                    {{4, "Image:", kImage, 1300, false, K::Field}, {5, "Border(1/0):", kBorder, 200}},
                    E::ClearButton | E::Previews,
                    applyImage,
                    clearPictures});
    page("OIMGBUT", {"Update .Set=value (0,1)",
                     {{4, "Image0:", kImage, 1300, false, K::Field},
                      {5, "Border(1/0):", kBorder, 200},
                      {6, "Image1:", kText1, 1300, false, K::Field},
                      {7, "Value:", kValue, 200, true, K::Field}},
                     E::ClearButton | E::Previews | E::SecondPreview,
                     applyImageButton,
                     clearPictures});
}

namespace {

// A box that reads as -123456, or as no number at all, stands for an automatic limit.
bool automaticLimit(const QString& boxText)
{
    // toNumber's empty result covers both an empty box and one with other text, so both end up
    // shown as "A".
    const std::optional<double> v = toNumber(boxText);
    return !v || *v == -123456;
}

// A check box from a record value: the nearest whole number, halves to even (0, 1 or 2).
void setCheckValue(QCheckBox* box, const QVariant& value)
{
    // 0.5 goes to 0 and 1.5 to 2, which shows as partly checked; 2.6 rounds to 3 and fails.
    const double n = roundHalfEven(val(variantText(value)));
    if (n < 0 || n > 2)
        throw RunError(RunError::InvalidPropertyValue);
    // The third state is allowed only while the value is 2, so clicks on a box at 0 or 1 switch
    // between those two.
    box->setTristate(n == 2);
    box->setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

}  // namespace

const KindPage* ObjectEditor::pageOf(const PlotObjRec& rec) const
{
    const ObjectKind* kind = m_app.objects().kindOf(rec);
    // Null both for a record whose kind is not known and for a kind without a page; kindPage
    // treats the two alike.
    return kind ? kind->editorPage.get() : nullptr;
}

void ObjectEditor::kindPage(PlotObjRec& rec)
{
    const ColorRef face = m_app.objects().host().buttonFace();
    const KindPage* page = pageOf(rec);
    if (!page) {
        addinPage(rec);
        return;
    }
    using E = KindPage::Extra;
    // Guards one step at a time, as showObject does, so an error belongs to a single caption,
    // value or extra and not to the page as a whole.
    auto trapStep = [this](auto&& body) { guardEntry(m_app, kShowProc, body); };
    for (const Slot& s : page->fields) {
        QLabel* caption = lblObj.at(size_t(s.index));
        QLineEdit* box = txtObj.at(size_t(s.index));
        trapStep([&] { caption->setText(QLatin1String(s.caption)); });
        trapStep([&] {
            if (!s.value) {
                box->clear();
                return;
            }
            // The readers take the control by reference, so a record without one fails here, even
            // for a slot that reads the record alone.
            if (!rec.control)
                throw RunError(RunError::ObjectNotSet);
            box->setText(s.value(rec, *rec.control, face));
        });
        trapStep([&] { setWidthTwips(box, s.width); });
        trapStep([&] {
            // The caption is shown even where the box stays hidden, as above the picture previews.
            caption->show();
            box->setVisible(s.boxShown);
        });
    }
    trapStep([&] { lblUpdate->setText(QLatin1String(page->hint)); });
    const unsigned x = page->extras;
    // Has to follow the loop that fills the boxes, since it judges their texts. BoxValue::limit
    // reads the "A" back as a limit that follows the data.
    if (x & E::AutoLimits)
        for (int i = 4; i <= 7; ++i)
            trapStep([&] {
                if (automaticLimit(txtObj.at(size_t(i))->text()))
                    txtObj.at(size_t(i))->setText(QStringLiteral("A"));
            });
    if (x & E::GridBoxes) {
        trapStep([&] {
            chkGrid->show();
            chkReset->show();
        });
        // var1 and var2 are the fields applyPlot writes from these two boxes.
        trapStep([&] { setCheckValue(chkGrid, rec.var1); });
        trapStep([&] { setCheckValue(chkReset, rec.var2); });
    }
    // showObject has just shown the code box and its caption for every object, so the page must
    // hide them after that.
    if (x & E::NoCode)
        trapStep([&] {
            txtObjCode->hide();
            Label1->hide();
        });
    if (x & E::NoCodeCaption)
        trapStep([&] { Label1->hide(); });
    if (x & E::FontRow)
        trapStep([&] { fontRow(rec); });
    // showObject hid the button at its start; kinds without this extra leave it hidden.
    if (x & E::ClearButton)
        trapStep([&] { cmdClrList->show(); });
    if (x & E::EnableWidget)
        trapStep([&] {
            if (!rec.widget())
                throw RunError(RunError::ObjectNotSet);
            rec.widget()->setEnabled(true);
        });
    if (x & E::Previews) {
        const bool button = x & E::SecondPreview;
        // The completed path replaces the name in the box itself, so the preview reads it from
        // there and a later apply stores it in the record.
        trapStep([&] { txtObj[4]->setText(completedPath(txtObj[4]->text())); });
        trapStep([&] { picImgU->show(); });
        trapStep([&] { preview(picImgU, txtObj[4]->text()); });
        if (button) {
            trapStep([&] { txtObj[6]->setText(completedPath(txtObj[6]->text())); });
            trapStep([&] { picImgD->show(); });
            trapStep([&] { preview(picImgD, txtObj[6]->text()); });
        }
    }
}

void ObjectEditor::fontRow(PlotObjRec& rec)
{
    lblFont->show();
    txtFont->show();
    cmdFont->show();
    // The row is already visible at this point; without a control its sample keeps the font it
    // had.
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    const QFont own = rec.control->font();
    QFont f = txtFont->font();
    f.setFamily(own.family());
    // Qt takes only point sizes above 0. A record without a size leaves the sample at the size it
    // last had.
    if (rec.fontSize > 0)
        f.setPointSize(rec.fontSize);
    f.setBold(own.bold());
    f.setItalic(own.italic());
    txtFont->setFont(f);
}

QString ObjectEditor::completedPath(const QString& name) const
{
    // An empty name must stay empty: joined to the folder it would no longer count as no picture
    // in preview.
    if (name.isEmpty())
        return name;
    return Paths::inFolder(m_app.paths().programDir() + QStringLiteral("Media/"), name);
}

void ObjectEditor::preview(QLabel* box, const QString& path)
{
    // Cleared first, so that an empty path or a picture that fails to load does not leave the
    // previous object's picture.
    box->clear();
    if (path.isEmpty())
        return;
    // Pictures are read as the image objects read them: only inside the program's and the
    // current macro's folders.
    box->setPixmap(QPixmap::fromImage(editorPicture(path)));
}

QImage ObjectEditor::editorPicture(const QString& path) const
{
    Drawing& drawing = m_app.drawing();
    const QString file = drawing.mediaFile(path);
    // An empty result means the path was refused; it is told apart from a file that was found but
    // holds no readable picture. The caller therefore never gets a null image.
    if (file.isEmpty())
        throw RunError(RunError::PermissionDenied);
    const QImage picture = drawing.pictures.load(file);
    if (picture.isNull())
        throw RunError(RunError::InvalidPicture);
    return picture;
}

void ObjectEditor::addinPage(PlotObjRec& rec)
{
    auto trapStep = [this](auto&& body) { guardEntry(m_app, kShowProc, body); };
    trapStep([&] {
        FrmObjOCX->show();
        drpProps->clear();
    });
    trapStep([&] {
        AddinRef addin = addinOf(rec.widget());
        // This is the last property's number and not the count, hence the <= below: 3 means four
        // calls, 0 to 3.
        const qint16 last = addin.getcontrolpropnumber();
        for (qint16 k = 0; k <= last; ++k) {
            // The call gets a copy, so the loop does not depend on what it does to its argument.
            qint16 i = k;
            const QString name = addin.GetControlPropname(i);
            // Properties without a name are left out, so a row in the list is not the property's
            // number.
            if (!name.isEmpty())
                drpProps->addItem(name);
        }
    });
    trapStep([&] {
        // An add-in without named properties ends here, before a row that does not exist would be
        // selected.
        if (drpProps->count() == 0)
            throw RunError(RunError::InvalidArgument);
        drpProps->setCurrentRow(0);
        // Called by hand so that the first property's value is shown at once.
        drpProps_Click();
    });
}

}  // namespace tw
