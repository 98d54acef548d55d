#include "objects/ObjectValues.h"

#include "core/Palette.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "plot/PictureBox.h"

#include <algorithm>

namespace tw {

namespace {

ObjectControl& controlOf(const PlotObjRec& rec)
{
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}

ColorRef colourOf(const ObjectKind* kind, const PlotObjRec& rec, bool back)
{
    if (kind && !kind->traits.hasColours)
        throw RunError(RunError::NotSupported);
    const ObjectControl& c = controlOf(rec);
    return back ? c.backColor() : c.foreColor();
}

// The record's numbers that every kind answers.
const KindProperty kPointNumbers =
    numberProperties({{u".X", &PlotObjRec::num1}, {u".XP", &PlotObjRec::num3}, {u".Y", &PlotObjRec::num2},
                      {u".YP", &PlotObjRec::num4}});

// The answer of a built-in record to the property `suffix` (the name's text after the object's
// name, in capitals, "" for the bare name): its kind's own properties first. False when the
// record does not answer it.
bool propertyValue(const ObjectKind* kind, const PlotObjRec& rec, QStringView suffix, QString& value)
{
    auto single = [&](float v) {
        value = numTextSingle(v);
        return true;
    };
    if (suffix.isEmpty()) {
        value = variantText(rec.value);
        return true;
    }
    if (kind && kind->property && kind->property(rec, suffix, value))
        return true;
    if (kPointNumbers(rec, suffix, value))
        return true;
    // Positions in object-area units as the place was set, the top and bottom counted from
    // the area's bottom edge.
    auto place = [&] { return controlOf(rec).place(); };
    if (suffix == u".T")
        return single(float(100 - place().top()));
    if (suffix == u".L")
        return single(float(place().left()));
    if (suffix == u".H")
        return single(float(place().height()));
    if (suffix == u".W")
        return single(float(place().width()));
    if (suffix == u".R")
        return single(float(place().left() + place().width()));
    if (suffix == u".B")
        return single(float(100 - place().top() - place().height()));
    if (suffix == u".BC") {
        value = paletteText(colourOf(kind, rec, true));
        return true;
    }
    if (suffix == u".FC") {
        value = paletteText(colourOf(kind, rec, false));
        return true;
    }
    return false;
}

}  // namespace

KindProperty numberProperties(std::initializer_list<std::pair<QStringView, float PlotObjRec::*>> table)
{
    std::vector<std::pair<QString, float PlotObjRec::*>> rows;
    for (const auto& [suffix, field] : table)
        rows.emplace_back(suffix.toString(), field);
    return [rows = std::move(rows)](const PlotObjRec& rec, QStringView suffix, QString& value) {
        for (const auto& [name, field] : rows)
            if (suffix == name) {
                value = numTextSingle(rec.*field);
                return true;
            }
        return false;
    };
}

QString paletteText(quint32 colour)
{
    const std::optional<int> index = QBColorIndex(colour);
    return index ? QString::number(*index) : QString();
}

void ObjectValues::objectAreaValue(const QString& upperName, QString& value) const
{
    m_objects.objectAreaValue(upperName, value);
    const bool back = upperName.contains(QLatin1String("OBACK.BC"));
    const bool fore = upperName.contains(QLatin1String("OBACK.FC"));
    if (!back && !fore)
        return;
    const PictureBox* area = m_objects.host().PicBack();
    if (!area)
        throw RunError(RunError::ObjectNotSet);
    if (back)
        value = paletteText(area->backColor());
    if (fore)
        value = paletteText(area->foreColor());
}

const QHash<QString, std::vector<int>>& ObjectValues::byName()
{
    const ObjectTable& t = m_objects.table();
    if (t.generation() != m_generation || t.ObjCount != m_count) {
        m_byName.clear();
        for (int i = 1; i <= t.ObjCount; ++i)
            m_byName[ucase(t.record(i).name)].push_back(i);
        m_generation = t.generation();
        m_count = t.ObjCount;
    }
    return m_byName;
}

void ObjectValues::objectValue(const QString& name, QString& value)
{
    ObjectTable& t = m_objects.table();
    const int count = t.ObjCount;
    if (count <= 0)
        return;
    const QString upper = ucase(name);
    // An object answers the whole name, or the name up to one of its "." (an add-in's property
    // may hold "." itself); these are the only names that can match.
    const QHash<QString, std::vector<int>>& names = byName();
    // Record index and the length of the name part it matched.
    std::vector<std::pair<int, qsizetype>> matches;
    auto collect = [&](QStringView candidate) {
        const auto it = names.constFind(candidate.toString());
        if (it != names.constEnd())
            for (int i : *it)
                matches.emplace_back(i, candidate.size());
    };
    collect(upper);
    for (qsizetype dot = upper.indexOf(u'.'); dot >= 0; dot = upper.indexOf(u'.', dot + 1))
        collect(QStringView(upper).left(dot));
    if (matches.empty())
        return;
    std::sort(matches.begin(), matches.end());

    for (const auto& [i, nameSize] : matches) {
        if (i > count)
            break;
        const PlotObjRec& rec = t.record(i);
        if (rec.isAddin()) {
            const qsizetype dot = name.indexOf(u'.');
            const QString property = dot < 0 ? QStringLiteral("DEFAULT") : name.mid(dot + 1);
            value = variantText(addinOf(rec.widget()).GetControlProp(property));
            continue;
        }
        propertyValue(m_objects.kindOf(rec), rec, QStringView(upper).mid(nameSize), value);
    }
}

}  // namespace tw
