// The kind pages: after the common fields, the field slots 4 to 10 of the shown object's kind
// (captions, values, widths), its ".Set" hint and its extras (font row, picture previews, the
// "Clear" button, the plot's grid and refresh boxes); an add-in control lists its properties.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "core/FolderGuard.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"

#include <QCheckBox>
#include <QDir>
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

const QString kShowProc = QStringLiteral("frmObjSet Load_Object  ");

// What a page reads of the object for one slot.
// `face` is the system button colour, which the button rule shows as "7".
using Reader = std::function<QString(const PlotObjRec& rec, ObjectControl& control, ColorRef face)>;

struct Slot {
    int index;
    const char* caption;
    Reader value;  // null: the box is emptied
    int width;
    bool boxShown = true;  // the image pages keep the path boxes hidden behind their previews
};

enum Extra : unsigned {
    FontRow = 1,
    ClearButton = 2,
    GridBoxes = 4,
    NoCode = 8,       // neither the code box nor its caption
    NoCodeCaption = 16,
    EnableWidget = 32,
    AutoLimits = 64,  // slots 4 to 7 show "A" for an automatic limit
    Previews = 128,
};

struct Page {
    const char* kind;  // "POBJ:" + keyword
    const char* hint;
    std::vector<Slot> fields;
    unsigned extras = 0;
};

QString number(float v) { return numTextSingle(v); }

QString colourText(ColorRef c)
{
    const std::optional<int> index = QBColorIndex(c);
    return index ? QString::number(*index) : QString();
}

Reader num(float PlotObjRec::*field)
{
    return [field](const PlotObjRec& r, ObjectControl&, ColorRef) { return number(r.*field); };
}

Reader text(QVariant PlotObjRec::*field)
{
    return [field](const PlotObjRec& r, ObjectControl&, ColorRef) { return variantText(r.*field); };
}

const Reader kValue = text(&PlotObjRec::value);
const Reader kCaption = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return c.text(); };
const Reader kFore = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return colourText(c.foreColor()); };
const Reader kBack = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return colourText(c.backColor()); };
const Reader kBorder = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return QString::number(c.border()); };
const Reader kMin = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.minimum()); };
const Reader kMax = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.maximum()); };
const Reader kWidgetValue = [](const PlotObjRec&, ObjectControl& c, ColorRef) { return numText(c.value()); };
const Reader kButtonBack = [](const PlotObjRec&, ObjectControl& c, ColorRef face) {
    const ColorRef back = c.backColor();
    return back == face ? QStringLiteral("7") : colourText(back);
};

const std::vector<Page>& pages()
{
    static const std::vector<Page> all = [] {
        const Reader& buttonBack = kButtonBack;
        const std::vector<Slot> meter = {{4, "Scale Min:", num(&PlotObjRec::num1), 800},
                                         {5, "Scale Max:", num(&PlotObjRec::num2), 800},
                                         {6, "Alarm Min:", num(&PlotObjRec::num4), 800},
                                         {7, "Alarm Max:", num(&PlotObjRec::num3), 800}};
        const std::vector<Slot> texts = {{4, "Text:", kValue, 1300}, {5, "Back Color:", kBack, 500}, {6, "Text Color:", kFore, 500}};
        const std::vector<Slot> list = {{5, "List Add:", nullptr, 1300}};
        const std::vector<Slot> slider = {{4, "Min:", kMin, 1000}, {5, "Max:", kMax, 1000}, {6, "Value:", kWidgetValue, 1000}};
        const std::vector<Slot> bar = {{4, "Max:", kMax, 1000}, {5, "Value:", kWidgetValue, 1000}};
        const Reader image = [](const PlotObjRec& r, ObjectControl&, ColorRef) { return r.imageFile; };
        const Reader image1 = [](const PlotObjRec& r, ObjectControl&, ColorRef) { return r.text1; };
        return std::vector<Page>{
            {"POBJ:OMETER", "Update .Set= cur,min,max,low,high", meter},
            {"POBJ:OGAUGE", "Update .Set=cur ,min,max,low,high", meter},
            {"POBJ:OPLOT",
             "Update .Set=point value",
             {{4, "Y Min:", num(&PlotObjRec::num2), 800},
              {5, "Y Max:", num(&PlotObjRec::num4), 800},
              {6, "X Min:", num(&PlotObjRec::num1), 800},
              {7, "X Max:", num(&PlotObjRec::num3), 800},
              {8, "Channel:", [](const PlotObjRec& r, ObjectControl&, ColorRef) { return r.text1; }, 300},
              {9, "Y Label:", text(&PlotObjRec::var5), 800},
              {10, "X Label:", text(&PlotObjRec::var4), 800}},
             GridBoxes | AutoLimits},
            {"POBJ:OTEXT", ".Set Update: text,back color,font color", texts, FontRow},
            {"POBJ:OSTEXT", ".Set Update: text,back color,font color", texts, FontRow},
            {"POBJ:OLABEL",
             "Update .Set=text,back color,font color",
             {{4, "Text:", kValue, 1300}, {5, "Back Color:", buttonBack, 500}, {6, "Text Color:", kFore, 500}, {8, "Border (0/1):", kBorder, 200}},
             FontRow | NoCodeCaption},
            {"POBJ:OBANNER",
             "Update .Set=text,back color,font color, speed",
             {{4, "Text:", kValue, 1300},
              {5, "Back Color:", buttonBack, 500},
              {6, "Text Color:", kFore, 500},
              {8, "Speed:", text(&PlotObjRec::var1), 500}},
             FontRow | NoCode},
            {"POBJ:OBUTTON", "Update .Set=text", {{4, "Text:", kCaption, 1300}}, FontRow},
            {"POBJ:OCHECK",
             "Update .Set=value",
             {{4, "Text:", kCaption, 1300}, {5, "Value (0/1):", kValue, 200}, {6, "Back Color:", buttonBack, 500}, {7, "Text Color:", kFore, 500}},
             FontRow},
            {"POBJ:OLIST", "Update .Set=Value", list, FontRow | ClearButton | EnableWidget},
            {"POBJ:ODROP", "Update .Set=value", list, FontRow | ClearButton},
            {"POBJ:OHSLIDER", "Update .Set=value,min,max", slider},
            {"POBJ:OVSLIDER", "Update .Set=value,min,max", slider},
            {"POBJ:OHBAR", "Update .Set=value,max", bar, NoCode},
            {"POBJ:OVBAR", "Update .Set=value,max", bar, NoCode},
            {"POBJ:OIMAGE",
             "Update .Set=media path\\image",
             {{4, "Image:", image, 1300, false}, {5, "Border(1/0):", kBorder, 200}},
             ClearButton | Previews},
            {"POBJ:OIMGBUT",
             "Update .Set=value (0,1)",
             {{4, "Image0:", image, 1300, false},
              {5, "Border(1/0):", kBorder, 200},
              {6, "Image1:", image1, 1300, false},
              {7, "Value:", kValue, 200}},
             ClearButton | Previews},
        };
    }();
    return all;
}

// A box that reads as -123456, or as no number at all, stands for an automatic limit.
bool automaticLimit(const QString& boxText)
{
    const std::optional<double> v = toNumber(boxText);
    return !v || *v == -123456;
}

// A check box from a record value: the nearest whole number, halves to even (0, 1 or 2).
void setCheckValue(QCheckBox* box, const QVariant& value)
{
    const double n = roundHalfEven(val(variantText(value)));
    if (n < 0 || n > 2)
        throw RunError(RunError::InvalidPropertyValue);
    box->setTristate(n == 2);
    box->setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

}  // namespace

void ObjectEditor::kindPage(PlotObjRec& rec)
{
    const ColorRef face = m_app.objects().host().buttonFace();
    const std::vector<Page>& all = pages();
    const auto page = std::find_if(all.begin(), all.end(), [&](const Page& p) { return rec.kind == QLatin1String(p.kind); });
    if (page == all.end()) {
        addinPage(rec);
        return;
    }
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
            if (!rec.control)
                throw RunError(RunError::ObjectNotSet);
            box->setText(s.value(rec, *rec.control, face));
        });
        trapStep([&] { setWidthTwips(box, s.width); });
        trapStep([&] {
            caption->show();
            box->setVisible(s.boxShown);
        });
    }
    trapStep([&] { lblUpdate->setText(QLatin1String(page->hint)); });
    const unsigned x = page->extras;
    if (x & AutoLimits)
        for (int i = 4; i <= 7; ++i)
            trapStep([&] {
                if (automaticLimit(txtObj.at(size_t(i))->text()))
                    txtObj.at(size_t(i))->setText(QStringLiteral("A"));
            });
    if (x & GridBoxes) {
        trapStep([&] {
            chkGrid->show();
            chkReset->show();
        });
        trapStep([&] { setCheckValue(chkGrid, rec.var1); });
        trapStep([&] { setCheckValue(chkReset, rec.var2); });
    }
    if (x & NoCode)
        trapStep([&] {
            txtObjCode->hide();
            Label1->hide();
        });
    if (x & NoCodeCaption)
        trapStep([&] { Label1->hide(); });
    if (x & FontRow)
        trapStep([&] { fontRow(rec); });
    if (x & ClearButton)
        trapStep([&] { cmdClrList->show(); });
    if (x & EnableWidget)
        trapStep([&] {
            if (!rec.widget())
                throw RunError(RunError::ObjectNotSet);
            rec.widget()->setEnabled(true);
        });
    if (x & Previews) {
        const bool button = rec.kind == QLatin1String("POBJ:OIMGBUT");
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
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    const QFont own = rec.control->font();
    QFont f = txtFont->font();
    f.setFamily(own.family());
    if (rec.fontSize > 0)
        f.setPointSize(rec.fontSize);
    f.setBold(own.bold());
    f.setItalic(own.italic());
    txtFont->setFont(f);
}

QString ObjectEditor::completedPath(const QString& name) const
{
    if (name.isEmpty() || name.contains(u':') || QDir::isAbsolutePath(name))
        return name;
    return m_app.paths().programDir() + QStringLiteral("Media/") + name;
}

void ObjectEditor::preview(QLabel* box, const QString& path)
{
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
    const QString file = QDir::isAbsolutePath(path) && !path.contains(u':')
                             ? (withinOwnFolders(m_app, Paths::resolveCase(path)) ? Paths::resolveCase(path) : QString())
                             : drawing.mediaFile(path);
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
        const qint16 last = addin.getcontrolpropnumber();
        for (qint16 k = 0; k <= last; ++k) {
            qint16 i = k;
            const QString name = addin.GetControlPropname(i);
            if (!name.isEmpty())
                drpProps->addItem(name);
        }
    });
    trapStep([&] {
        if (drpProps->count() == 0)
            throw RunError(RunError::InvalidArgument);
        drpProps->setCurrentRow(0);
        drpProps_Click();
    });
}

}  // namespace tw
