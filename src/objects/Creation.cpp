// The creation steps every object kind shares: the limit, the default size, the new control from
// the kind's template, the placement, the record's entry, the drag mode and the editor's list.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

namespace tw {

// Reads a width or height strictly: text that toNumber cannot read raises TypeMismatch, whereas
// place() reads the position fields with val and raises nothing of its own for them.
float Objects::sizeField(const QString& text)
{
    const std::optional<double> v = toNumber(trim(text));
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return float(*v);
}

// Opens a creation. An unknown keyword throws, but a full table returns null after underLimit has
// logged it, so callers must test the result and stop quietly, as enterImage does by returning 0.
const ObjectKind* Objects::beginCreation(const QString& keyword, bool leadingBlank, bool blanksAreEmpty)
{
    const ObjectKind* k = kind(keyword);
    if (!k)
        throw RunError(RunError::NotSupported);
    if (!underLimit(leadingBlank))
        return nullptr;
    defaultSize(*k, blanksAreEmpty);
    return k;
}

bool Objects::underLimit(bool leadingBlank)
{
    if (m_table.ObjCount < ObjectTable::kMaxObjects)
        return true;
    m_app.state().ErrContext =
        (leadingBlank ? QStringLiteral(" ") : QString()) + QStringLiteral("Maximum number of objects defined-512");
    m_app.errors().ErrLog();
    return false;
}

// Pads the shared ParsedFields to five entries and writes the kind's size into empty width and
// height fields. It must run before place(), which reads the same list back.
void Objects::defaultSize(const ObjectKind& kind, bool blanksAreEmpty)
{
    QStringList& f = m_app.fields().ParsedFields;
    while (f.size() < 5)
        f << QString();
    // With blanksAreEmpty false, a field holding only blanks counts as given and goes on unchanged
    // to sizeField.
    auto empty = [&](const QString& t) { return t.isEmpty() || (blanksAreEmpty && trim(t).isEmpty()); };
    if (empty(f[3]))
        f[3] = numText(kind.defaultSize.width());
    if (empty(f[4]))
        f[4] = numText(kind.defaultSize.height());
}

std::shared_ptr<ObjectControl> Objects::newControl(const ObjectKind& kind)
{
    if (!kind.makeControl)
        throw RunError(RunError::NotSupported);
    // The element number: one above the highest of the kind's controls now loaded.
    int highest = 0;
    // Gaps in the numbering are not refilled: with ImgObj1 and ImgObj3 loaded, the next control
    // becomes ImgObj4. Names whose remainder is not a number are passed over.
    if (!kind.array.isEmpty())
        for (int i = 1; i <= m_table.ObjCount; ++i) {
            const QWidget* w = m_table.record(i).widget();
            if (!w || !w->objectName().startsWith(kind.array))
                continue;
            bool ok = false;
            const int n = QStringView(w->objectName()).mid(kind.array.size()).toInt(&ok);
            if (ok && n > highest)
                highest = n;
        }
    std::shared_ptr<ObjectControl> c = kind.makeControl(m_host.PicBack());
    if (!c || !c->widget())
        throw RunError(RunError::ObjectNotSet);
    if (!kind.array.isEmpty())
        c->widget()->setObjectName(kind.array + QString::number(highest + 1));
    // Keeps a reference to the control until enter() puts it into a record and drops this one; a
    // creation that fails in between leaves it held here.
    m_unentered = c;
    return c;
}

QRectF Objects::place(ObjectControl& control)
{
    const QStringList& f = m_app.fields().ParsedFields;
    auto field = [&](int k) { return k < f.size() ? f.at(k) : QString(); };
    QRectF r = control.place();
    // Field 2 counts upwards from the bottom while the rectangle's top counts downwards, so 30
    // gives a top of 70. Moving the rectangle keeps the template's size until the steps below
    // replace it.
    r.moveTo(double(float(val(field(1)))), double(100 - float(val(field(2)))));
    // Under the log-and-continue mode a size field that holds no number is logged and the
    // control keeps that size from its template.
    auto sizeStep = [&](auto&& body) {
        if (m_current)
            m_current->step(body);
        else
            body();
    };
    // Width and height are separate steps, so that a logged failure in one still lets the other
    // take effect.
    sizeStep([&] { r.setWidth(sizeField(field(3))); });
    sizeStep([&] { r.setHeight(sizeField(field(4))); });
    control.setPlace(r);
    return r;
}

void Objects::showNew(ObjectControl& control)
{
    QWidget& w = control.live();
    w.raise();
    control.setTip(QString());
    control.setVisible(true);
}

// Scales a font size to the window's width, at 15 twips to a pixel and with 800 pixels as the
// reference: at 12000 twips a base of 10 stays 10, at 24000 it becomes 20.
double Objects::scaledFontSize(double base) const
{
    return base * (m_host.windowWidthTwips() / 15) / 800;
}

// Returns the field's own whole number, not the scaled size. A size of zero or less leaves the
// control's font alone, and the font is already changed if wholeField then throws Overflow.
qint16 Objects::baseFont(ObjectControl& control, const QString& field) const
{
    const double size = scaledFontSize(val(field));
    if (size > 0) {
        QFont f = control.font();
        f.setPointSizeF(size);
        control.setFont(f);
    }
    return wholeField(field);
}

ColorRef Objects::paletteField(const QString& field)
{
    const int index = wholeField(field);
    if (index < 0 || index > 15)
        throw RunError(RunError::InvalidCall);
    return qbColor(index);
}

qint16 Objects::wholeField(const QString& field)
{
    const std::optional<int> v = cint(val(field));
    if (!v)
        throw RunError(RunError::Overflow);
    return qint16(*v);
}

int Objects::enter(std::shared_ptr<ObjectControl> control, const QString& name, const ObjectKind& kind,
                   const QRectF& place, const std::function<void(PlotObjRec&)>& fill,
                   const std::function<void(int index)>& beforeEnd)
{
    if (m_unentered == control)
        m_unentered.reset();
    PlotObjRec rec;
    rec.control = control;
    rec.name = trim(name);
    rec.topPct = float(place.top());
    rec.leftPct = float(place.left());
    rec.widthPct = float(place.width());
    rec.heightPct = float(place.height());
    rec.kind = QStringLiteral("POBJ:") + kind.keyword;
    // The record is filled before it joins the table, so a throw from fill leaves the table
    // without it.
    if (fill)
        fill(rec);
    // The new object becomes current only at the end of its creation.
    const int current = m_table.ObjCurrent;
    const int index = m_table.add(std::move(rec));
    m_table.ObjCurrent = current;
    if (!m_table.objLock && control)
        control->setDragMode(1);
    // Runs with the record already in the table but the previous object still current; a throw
    // here skips the remaining steps, including the reload of the names.
    if (beforeEnd)
        beforeEnd(index);
    m_table.ObjCurrent = m_table.ObjCount;
    m_table.ObjCountCopy = m_table.ObjCount;
    m_host.load_names();
    return index;
}

}  // namespace tw
