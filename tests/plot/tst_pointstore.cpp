// The stored points keep every item exactly as it was stored, whichever packed form the store
// chose for it, also when a point is written over, moved down by the flush at the maximum or
// the store is copied; the points of data lines take little room, and a store takes room only
// for the points it holds, whatever its size.

#include "HeapInUse.h"
#include "PlotFixture.h"
#include "app/PlotCommands.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"

#include <QtTest>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::TestApp;

namespace {

PointItem number(double v)
{
    PointItem p;
    p = v;
    return p;
}

PointItem text(const QString& t)
{
    PointItem p;
    p = t;
    return p;
}

// One point's five items as the columns read them; a number with its sign kept.
QString itemText(const PointItem& p)
{
    if (p.isEmpty())
        return QStringLiteral("(none)");
    if (p.isText())
        return u"text "_qs + p.text();
    return u"number "_qs + QString::number(p.number(), 'g', 17) + (std::signbit(p.number()) ? u" -"_qs : u""_qs);
}

QStringList pointAt(const PlotDataBuffer& b, size_t k)
{
    return {b.ptFlag[k], b.ptStamp[k], itemText(b.ptTime[k]), b.ptText[k], itemText(b.ptTag[k])};
}

struct Point {
    QString flag, stamp;
    PointItem time;
    QString text;
    PointItem tag;
};

void put(PlotDataBuffer& b, size_t k, const Point& p)
{
    b.ptFlag[k] = p.flag;
    b.ptStamp[k] = p.stamp;
    b.ptTime[k] = p.time;
    b.ptText[k] = p.text;
    b.ptTag[k] = p.tag;
}

QStringList expected(const Point& p) { return {p.flag, p.stamp, itemText(p.time), p.text, itemText(p.tag)}; }

// An element of a writable column reads as its value and stores what it is given; no call can
// change the value in place (there is none: the store keeps its points packed).
template <class R, class V>
concept StoresAndReads = requires(R r, const R c, V v) {
    { V(c) } -> std::same_as<V>;
    r = v;
    r = c;
    r.clear();
};
template <class R>
concept ChangesAText = requires(R r) { r.append(u'x'); } || requires(R r) { r[0]; } ||
                       requires(R r) { r.data(); } || requires(R r) { r.fill(u'x'); } ||
                       requires(R r) { r.setNum(1); } || requires(R r, QString& s) { r.swap(s); } ||
                       requires(R r) { r += u'x'; } || requires(R r) { r.truncate(0); } ||
                       requires(R r) { r.replace(u'a', u'b'); } || requires(R r) { r.begin(); } ||
                       std::is_convertible_v<R&, QString&> || std::is_base_of_v<QString, R>;
static_assert(StoresAndReads<PointColumn<PointField::Text>::Ref, QString>);
static_assert(StoresAndReads<PointColumn<PointField::Time>::Ref, PointItem>);
static_assert(!ChangesAText<PointColumn<PointField::Text>::Ref>);
static_assert(!ChangesAText<PointColumn<PointField::Flag>::Ref>);
static_assert(!std::is_convertible_v<PointColumn<PointField::Tag>::Ref&, PointItem&> &&
              !std::is_base_of_v<PointItem, PointColumn<PointField::Tag>::Ref>);
// Nor through the value it gives for a call: value() reads, and takes no changing call.
template <class R>
concept ChangesItsValue = requires(R r) { r.value().append(u'x'); } || requires(R r) { r.value() += u'x'; } ||
                          requires(R r) { r.value().truncate(0); } || requires(R r) { r.value() = QString(); } ||
                          requires(R r) { r.value().clear(); } || requires(R r) { r.value() = 1.0; };
static_assert(requires(PointColumn<PointField::Text>::Ref r) { r.value().startsWith(u'x'); });
static_assert(requires(PointColumn<PointField::Time>::Ref r) { r.value().number(); });
static_assert(!ChangesItsValue<PointColumn<PointField::Text>::Ref>);
static_assert(!ChangesItsValue<PointColumn<PointField::Time>::Ref>);

// The store as a plain array of every entry's five items (as pointAt reads them), each entry
// held: what the store must read as, however little of it takes room.
const QStringList kEmptyEntry{QString(), QString(), u"(none)"_qs, QString(), u"(none)"_qs};
const QStringList kFirstEntry{QString(), QString(), u"number 10"_qs, QString(), u"number 10"_qs};
const QStringList kFlushedEntry{QString(), QString(), u"(none)"_qs, QString(), u"number 10"_qs};

// Point k of a script: of three kinds by k (a number, a drawing line with no tag, a text time).
Point scriptPoint(int k)
{
    const QString n = QString::number(k);
    switch (k % 3) {
    case 0: return {u"A1"_qs, u"s"_qs + n, number(k * 0.25), n, number(k % 10)};
    case 1: return {u"R"_qs, u"t"_qs + n, number(k), u"^SETX "_qs + n + u' ', PointItem()};
    default: return {u"D"_qs, QString(), text(u"at "_qs + n), u"%01"_qs + n, number(k % 7)};
    }
}

// Runs a script on the store and on the plain array: "reset n", "put k" (point k through the
// columns), "fill n" (points 0 to n-1 as the plot's sink stores analog values), "drop keep
// offset" (the flush at the maximum), "copy" (the store replaced by a copy of it, assigned over
// another store that held points).
void runScript(PlotDataBuffer& b, std::vector<QStringList>* model, const QString& script)
{
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
        const int a = w.value(1).toInt();
        const int c = w.value(2).toInt();
        if (w[0] == u"reset"_qs) {
            b.reset(a);
            if (model) {
                model->assign(size_t(a) + 1, kEmptyEntry);
                (*model)[0] = kFirstEntry;
            }
        } else if (w[0] == u"put"_qs) {
            put(b, size_t(a), scriptPoint(a));
            if (model)
                (*model)[size_t(a)] = expected(scriptPoint(a));
        } else if (w[0] == u"fill"_qs) {
            for (int k = 0; k < a; ++k) {
                const QString stamp = u"05/31/2024 14:02:"_qs + QString::number(k / 1000);
                b.putValue(size_t(k), k % 10, k * 3, k * 0.5, stamp);
                if (model)
                    (*model)[size_t(k)] = {u"A"_qs + QString::number(k % 10), stamp, itemText(number(k * 0.5)),
                                           QString::number(k * 3), itemText(number(k % 10))};
            }
        } else if (w[0] == u"drop"_qs) {
            b.dropFront(a, c);
            if (model) {
                std::vector<QStringList>& m = *model;
                const int last = int(m.size()) - 1;
                for (int k = 0; k <= a && k + c <= last; ++k)
                    m[size_t(k)] = m[size_t(k + c)];
                for (int k = a + 1; k <= last; ++k)
                    m[size_t(k)] = kFlushedEntry;
            }
        } else if (w[0] == u"copy"_qs) {
            const PlotDataBuffer copy(b);
            b.reset(40);
            runScript(b, nullptr, u"fill 30; put 31; put 35"_qs);
            b = copy;
        } else {
            QFAIL(qPrintable(u"no such step: "_qs + step));
        }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Point)

class TstPointStore : public QObject {
    Q_OBJECT
private slots:
    void itemsReadBackAsStored_data()
    {
        QTest::addColumn<Point>("point");
        const QString stamp = u"03/07/2024 10:00:01.00"_qs;
        auto row = [&](const char* name, const QString& t, PointItem time = number(1.25), PointItem tag = number(0),
                       const QString& flag = u"A0"_qs) {
            QTest::newRow(name) << Point{flag, stamp, time, t, tag};
        };
        row("a number in its Str form", u"12.5"_qs);
        row("a whole number", u"-300"_qs);
        row("zero", u"0"_qs);
        row("below one", u"0.25"_qs);
        row("fifteen digits", u"123456789.012345"_qs);
        row("sixteen digits", u"1234567890.123456"_qs);
        for (const char* t : {"0.10", "007", "-0", "1e5", ".5", "+5", "0.05", "1E+20", " 7", "12.", "-0.0"})
            row(qPrintable(u"not its Str form: "_qs + QLatin1String(t)), QLatin1String(t));
        row("a drawing line", u"^LINE  1.25,20, 1.25,20,1 "_qs);
        row("a digital pattern", u"%0101"_qs, number(2.5), PointItem(), u"D"_qs);
        row("no text", QString());
        row("a time between hundredths", u"5"_qs, number(1.234567));
        row("a time of minus zero", u"5"_qs, number(-0.0));
        row("a negative time", u"5"_qs, number(-3.5));
        row("a text time", u"5"_qs, text(u"12:00"_qs));
        row("no time", u"5"_qs, PointItem());
        row("a large tag", u"5"_qs, number(1.25), number(1000));
        row("a negative tag", u"5"_qs, number(1.25), number(-5));
        row("a tag of minus zero", u"5"_qs, number(1.25), number(-0.0));
        row("a fraction tag", u"5"_qs, number(1.25), number(2.5));
        row("a text tag", u"5"_qs, number(1.25), text(u"x"_qs));
        row("no tag", u"5"_qs, number(1.25), PointItem());
        row("a three-character flag", u"5"_qs, number(1.25), number(0), u"A1 "_qs);
        row("no flag", u"5"_qs, number(1.25), number(0), QString());
        QTest::newRow("no stamp") << Point{u"R"_qs, QString(), number(1), u"^SETX 5 "_qs, number(10)};
    }
    void itemsReadBackAsStored()
    {
        QFETCH(Point, point);
        PlotFixture t;
        PlotDataBuffer& b = t.data();
        b.reset(20);
        // After points of data lines, in both packed forms (slots 0 to 5).
        t.at(1.25);
        t.feed(u"10,20,30\r\n"_qs);
        t.at(1.5);
        t.feed(u"11,21,31\r\n"_qs);
        put(b, 6, point);
        const QStringList want = expected(point);
        QCOMPARE(pointAt(b, 6), want);
        const QStringList before = pointAt(b, 1);
        // Copied, moved down by the flush, written over and written again.
        const PlotDataBuffer copy = b;
        QCOMPARE(pointAt(copy, 6), want);
        b.dropFront(10, 2);
        QCOMPARE(pointAt(b, 4), want);
        QCOMPARE(pointAt(copy, 1), before);
        QCOMPARE(pointAt(b, 15), QStringList({QString(), QString(), u"(none)"_qs, QString(), u"number 10"_qs}));
        b.DatPointer = 4;
        t.feed(u"12,22,32\r\n"_qs);
        QCOMPARE(b.ptText[4], u"12"_qs);
        put(b, 4, point);
        QCOMPARE(pointAt(b, 4), want);
        // Each item written alone over a point of each packed form (a value, a segment).
        for (size_t k : {size_t(1), size_t(5)}) {
            b.ptTime[k] = point.time;
            QCOMPARE(itemText(b.ptTime[k]), itemText(point.time));
            b.ptTag[k] = point.tag;
            b.ptText[k] = point.text;
            b.ptFlag[k] = point.flag;
            b.ptStamp[k] = point.stamp;
            QCOMPARE(pointAt(b, k), want);
        }
    }

    // Hundreds of labels and thousands of stamps, the store written over again and again:
    // every point keeps its own.
    void manyLabelsAndStamps()
    {
        PlotFixture t;
        PlotDataBuffer& b = t.data();
        b.reset(9);
        for (int i = 0; i < 3000; ++i) {
            const size_t k = size_t(i % 10);
            b.setFlag(int(k), QString::number(i % 300));
            b.ptStamp[k] = u"stamp "_qs + QString::number(i);
            b.ptTime[k] = i * 0.01;
            b.ptText[k] = QString::number(i);
        }
        for (int i = 2990; i < 3000; ++i) {
            const size_t k = size_t(i % 10);
            QCOMPARE(b.ptFlag[k], QString::number(i % 300));
            QCOMPARE(b.ptStamp[k], u"stamp "_qs + QString::number(i));
            QCOMPARE(b.ptText[k], QString::number(i));
        }
    }

    // A value times the multiplier is stored as the product's Str form and replayed at the
    // number that form reads as.
    void productsReadBackInTheirStrForm_data()
    {
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("exact") << 1.0 << "12.5" << "12.5";
        QTest::newRow("a product of more digits") << 3.0 << "0.1" << "0.3";
        QTest::newRow("a third") << 1 / 3.0 << "100" << "33.3333333333333";
        QTest::newRow("large") << 1e10 << "123456" << "1.23456E+15";
    }
    void productsReadBackInTheirStrForm()
    {
        QFETCH(double, multiplier);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        PlotFixture t;
        t.plot().axis.AnalogMultiplier = multiplier;
        t.at(1);
        t.feed(value + u"\r\n"_qs);
        QCOMPARE(t.data().ptText[0], stored);
        QCOMPARE(t.data().textNumber(0), toNumber(stored));
    }

    // A redraw replays the channel segments of data lines, kept packed, exactly as it replays
    // their drawing lines kept as text: the same pixels, drawing state and reports, in every
    // setting that changes how a stored line is drawn.
    void redrawOfSegmentsAsOfTheirText_data()
    {
        QTest::addColumn<QString>("setting");
        for (const char* s : {"", "log", "multiplier 2", "multiplier 0", "area 1", "channel 2 hidden", "analog off",
                              "line width 0", "no surface height", "tag beyond the channels", "flag of a list line",
                              "time window from 2"})
            QTest::newRow(*s ? s : "plain") << QString::fromLatin1(s);
    }
    void redrawOfSegmentsAsOfTheirText()
    {
        QFETCH(QString, setting);
        PlotFixture packed;
        PlotFixture text;
        QString lines;
        for (int i = 0; i < 40; ++i)
            lines += u"%1,%2,%3,%4\r\n"_qs.arg(100 + i).arg((i * 37) % 260 - 5).arg(i % 2 ? u"1e2"_qs : u"-7.5"_qs).arg(i * 6.25);
        for (PlotFixture* f : {&packed, &text}) {
            for (int i = 0; i < 4; ++i) {
                f->at(0.5 + i * 2.25);
                f->feed(lines.section(u'\n', i * 10, i * 10 + 9) + u'\n');
            }
        }
        // The second store keeps every point as its text.
        PlotDataBuffer& b = text.data();
        for (size_t k = 0; k < size_t(b.DatPointer); ++k)
            b.ptText[k] = QString(b.ptText[k]);
        for (PlotFixture* f : {&packed, &text}) {
            Plot& p = f->plot();
            if (setting == u"log"_qs) {
                p.scale.AnalogMin = 0.1;
                f->check(u"mnuLogY"_qs);
                p.setLogY();
            } else if (setting.startsWith(u"multiplier"_qs)) {
                p.axis.AnalogMultiplier = val(setting.mid(11));
            } else if (setting == u"area 1"_qs) {
                p.PlotAreaMode = 1;
            } else if (setting == u"channel 2 hidden"_qs) {
                p.ChannelVisible[2] = false;
            } else if (setting == u"analog off"_qs) {
                f->check(u"mnuAnalog"_qs, false);
            } else if (setting == u"line width 0"_qs) {
                p.colors.AnalogLineWidth = 0;
            } else if (setting == u"no surface height"_qs) {
                p.PicData->resize(500, 0);
            } else if (setting == u"tag beyond the channels"_qs) {
                p.data.ptTag[5] = 11;
            } else if (setting == u"flag of a list line"_qs) {
                p.data.setFlag(9, u"AL"_qs);
            } else if (setting == u"time window from 2"_qs) {
                p.scale.TimeMin = 2;
            }
            p.redraw();
        }
        auto state = [](PlotFixture& f) {
            Drawing& d = f->drawing();
            const PictureBox& box = *f.plot().PicData;
            QStringList out;
            for (size_t i = 1; i <= 4; ++i)
                out << QString::number(d.drawArgValues[i].number(), 'g', 17);
            out << d.drawColour.token() << QString::number(d.drawLineWidth) << QString::number(d.circleAspect, 'g', 17)
                << QString::number(box.fillColor()) << QString::number(box.fillStyle()) << QString::number(box.drawWidth())
                << QString::number(f.plot().axis.AnalogMultiplier, 'g', 17) << f->state().ErrContext << f.status()
                << f.logLines();
            return out;
        };
        QCOMPARE(state(packed), state(text));
        QCOMPARE(packed.plot().PicData->image(), text.plot().PicData->image());
        QVERIFY(setting == u"no surface height"_qs || setting == u"analog off"_qs || packed.inkedPixels() > 100);
    }

    // Only the entries up to the highest one written take room, and growing never changes what
    // the store reads as: every entry reads as the same entry of a store that held all of them
    // from the start (written ones as written, the others empty), through resets to a smaller
    // and a larger size, flushes at the maximum and copies.
    void readsAsAFullStore_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("entries never written") << u"reset 20000; put 0; put 5"_qs;
        QTest::newRow("a point far past the written ones") << u"reset 20000; put 3; put 15001; put 9000"_qs;
        QTest::newRow("across the first growths") << u"reset 20000; fill 70; put 96; put 64; put 143; put 145"_qs;
        QTest::newRow("the last entry") << u"reset 20000; put 20000"_qs;
        QTest::newRow("a store of one entry") << u"reset 0; put 0"_qs;
        QTest::newRow("reset to a smaller size") << u"reset 20000; fill 300; put 10000; reset 100; put 7"_qs;
        QTest::newRow("reset to a larger size") << u"reset 100; fill 100; put 50; reset 20000; put 90"_qs;
        QTest::newRow("reset to the same size") << u"reset 20000; fill 500; put 12000; reset 20000; put 9"_qs;
        QTest::newRow("flush within the written ones") << u"reset 20000; fill 300; drop 200 100"_qs;
        QTest::newRow("flush moving entries never written") << u"reset 20000; fill 100; drop 150 60"_qs;
        QTest::newRow("flush keeping more than written") << u"reset 20000; fill 100; drop 400 10"_qs;
        QTest::newRow("flush without a move") << u"reset 20000; fill 100; drop 40 0"_qs;
        QTest::newRow("flush keeping all") << u"reset 20000; fill 100; drop 20000 1"_qs;
        QTest::newRow("flush keeping more than written, then grown")
            << u"reset 20000; fill 100; drop 40 60; drop 100 5; put 200"_qs;
        QTest::newRow("flush keeping more than written across a block edge, then grown")
            << u"reset 20000; fill 4200; drop 4097 60; drop 4100 5; put 4300"_qs;
        QTest::newRow("flush twice") << u"reset 20000; fill 100; drop 40 60; put 500; drop 300 5"_qs;
        QTest::newRow("flush moving flushed entries") << u"reset 20000; fill 100; drop 40 60; drop 30 20"_qs;
        QTest::newRow("written after a flush") << u"reset 20000; fill 100; drop 40 60; put 45; put 7000"_qs;
        QTest::newRow("reset after a flush") << u"reset 20000; fill 100; drop 40 60; reset 20000; put 3"_qs;
        QTest::newRow("copied") << u"reset 20000; fill 100; put 8000; copy; put 9000"_qs;
        QTest::newRow("copied after a flush") << u"reset 20000; fill 100; drop 40 60; copy; put 60"_qs;
    }
    void readsAsAFullStore()
    {
        QFETCH(QString, script);
        auto b = std::make_unique<PlotDataBuffer>();
        std::vector<QStringList> model;
        runScript(*b, &model, script);
        const int highest = int(model.size()) - 1;
        QCOMPARE(b->highestIndex(), highest);
        QVERIFY(b->holds(highest) && !b->holds(highest + 1));
        QCOMPARE(int(b->ptText.size()), highest + 1);
        // The first entry that differs, with its index.
        auto entry = [](int k, const QStringList& items) { return QString::number(k) + u": "_qs + items.join(u" | "_qs); };
        for (int k = 0; k <= highest; ++k)
            if (pointAt(*b, size_t(k)) != model[size_t(k)])
                QCOMPARE(entry(k, pointAt(*b, size_t(k))), entry(k, model[size_t(k)]));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, b->ptText.at(size_t(highest) + 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, b->ptTime[size_t(highest) + 1].value());
        const PlotDataBuffer& store = *b;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, store.ptTime[size_t(highest) + 1]);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, b->setFlag(highest + 1, u"A"_qs));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, b->ptTag[size_t(highest) + 1] = 3);
    }

    // Re-dimensioned, the store keeps the points within its new size, and the pointer stays
    // within it: the next point goes to an entry the store has.
    void resizeKeepsThePointsWithinIt_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pointer");  // after the resize
        QTest::newRow("larger") << 200 << 50;
        QTest::newRow("to the pointer") << 50 << 50;
        QTest::newRow("below the pointer") << 30 << 30;
    }
    void resizeKeepsThePointsWithinIt()
    {
        QFETCH(int, size);
        QFETCH(int, pointer);
        auto b = std::make_unique<PlotDataBuffer>();
        std::vector<QStringList> model;
        runScript(*b, &model, u"reset 100; fill 50; put 60"_qs);
        b->DatPointer = 50;
        b->resize(size);
        QCOMPARE(b->highestIndex(), size);
        QCOMPARE(b->DatPointer, pointer);
        QVERIFY(b->holds(b->DatPointer));
        for (int k = 0; k <= std::min(size, 60); ++k)
            if (k < 50 || k == 60)
                QCOMPARE(pointAt(*b, size_t(k)), model[size_t(k)]);
        b->putValue(b->nextSlot(), 0, 7, 1, QString());
        QCOMPARE(b->ptText[size_t(pointer)].value(), u"7"_qs);
    }

    // The store's bytes follow the points it holds, not its size; what it reports is what the
    // heap gives it, and a reset gives back what the new size cannot use.
    void byteSizeFollowsThePointsHeld_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        const double point = 28;
        QTest::newRow("millions of entries, no point") << u"reset 3000000"_qs << 0.0 << 16e3;
        QTest::newRow("a point far out") << u"reset 3000000; put 20000"_qs << 20000 * point << 20000 * point * 1.5 + 16e3;
        QTest::newRow("filled in part") << u"reset 3000000; fill 100000"_qs << 100000 * point << 100000 * point * 1.5 + 48e3;
        QTest::newRow("filled") << u"reset 1000000; fill 1000001"_qs << 1000001 * point << 1000001 * point + 160e3;
        QTest::newRow("reset smaller") << u"reset 3000000; fill 100000; put 90000; reset 100"_qs << 0.0 << 16e3;
        QTest::newRow("flushed: room kept for the refill")
            << u"reset 3000000; fill 100000; drop 10 99990"_qs << 100000 * point << 100000 * point * 1.5 + 48e3;
    }
    void byteSizeFollowsThePointsHeld()
    {
        QFETCH(QString, script);
        QFETCH(double, least);
        QFETCH(double, most);
        const qint64 heapBefore = tw::test::heapInUse();
        auto b = std::make_unique<PlotDataBuffer>();
        runScript(*b, nullptr, script);
        const double bytes = double(b->byteSize());
        QVERIFY2(bytes >= least && bytes <= most, qPrintable(QString::number(bytes)));
        if (heapBefore >= 0) {
            const double heap = double(tw::test::heapInUse() - heapBefore);
            QVERIFY2(std::abs(heap - bytes) <= bytes / 10 + 8e3,
                     qPrintable(u"heap %1, reported %2"_qs.arg(heap).arg(bytes)));
        }
    }

    // A store the memory cannot grow to its size acts as a store whose maximum is the entries
    // it could take room for: the rules at the maximum act on it as they do at a maximum set
    // so, every data line is taken, and the error log says once that the memory ran out.
    void memoryRunningOutActsAsTheMaximum_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("full");      // the store is at its maximum after the lines
        QTest::addColumn<bool>("plotting");  // "Plot Data" stays checked
        QTest::newRow("a new plot") << QString() << false << true;
        QTest::newRow("flush") << u"!FLSH 1\r!FAMT 25"_qs << false << true;
        QTest::newRow("stop") << u"!MAXS"_qs << true << false;
        QTest::newRow("the last entry written over") << u"!MAXR\r!SHFT 1"_qs << true << true;
    }
    void memoryRunningOutActsAsTheMaximum()
    {
        QFETCH(QString, rule);
        QFETCH(bool, full);
        QFETCH(bool, plotting);
        // Room for one full block of rows: the store holds entries 0 to 4095.
        constexpr size_t kRoom = 4096;
        constexpr int kHeld = int(kRoom) - 1;
        QString lines;
        for (int i = 0; i < 3000; ++i)
            lines += u"%1,%2,%3\r\n"_qs.arg(i % 250).arg((i * 7) % 2500 / 10.0).arg(-(i % 13) - 0.5);
        // What a program shows after the lines, with a maximum of `points` and room for `room`
        // rows.
        struct Seen {
            int pointer = 0;
            bool plotting = false;
            std::vector<QStringList> points;
            QStringList log;
            QString status;
            QStringList errorLog;
            int resumedAt = 0;  // the pointer once "Plot Data" is switched on again
        };
        auto run = [&](const QString& points, size_t room) {
            PlotFixture t;
            struct Limit {
                explicit Limit(size_t n) { PlotDataBuffer::roomLimitForTests = n; }
                ~Limit() { PlotDataBuffer::roomLimitForTests = std::numeric_limits<size_t>::max(); }
            } limit(room);
            t.at(1);
            t.feed(rule + u"\r!PNTS "_qs + points + u"\r"_qs);
            t.feed(lines);
            Seen seen;
            PlotDataBuffer& b = t.data();
            seen.pointer = b.DatPointer;
            seen.plotting = t->mainWindow().isChecked(u"mnuPlotData"_qs);
            for (int k = 0; k <= kHeld; ++k)
                seen.points.push_back(pointAt(b, size_t(k)));
            seen.log = t.logLines();
            seen.status = t.status();
            for (const QByteArray& line : TestApp::readFile(t->errors().errorLogPath()).split('\n'))
                if (!line.trimmed().isEmpty())
                    seen.errorLog << QString::fromUtf8(line.trimmed().mid(line.indexOf("  ") + 2));
            // Plotting never resumes into a full store.
            do
                t->plotCommands().mnuPlotData_Click();
            while (!t->mainWindow().isChecked(u"mnuPlotData"_qs));
            seen.resumedAt = b.DatPointer;
            return seen;
        };
        // A maximum the memory cannot hold, and the entries held set as the maximum.
        const Seen shortOfRoom = run(u"10000000"_qs, kRoom);
        const Seen maxSet = run(QString::number(kHeld), std::numeric_limits<size_t>::max());
        QCOMPARE(shortOfRoom.log.join(u'\n'), maxSet.log.join(u'\n'));
        QCOMPARE(shortOfRoom.errorLog.join(u'\n'), u"frmmain.ProcessData >>> Out of memory"_qs);
        QCOMPARE(maxSet.errorLog.join(u'\n'), QString());
        QCOMPARE(shortOfRoom.status, maxSet.status);
        QCOMPARE(shortOfRoom.pointer, maxSet.pointer);
        QCOMPARE(shortOfRoom.plotting, maxSet.plotting);
        QCOMPARE(shortOfRoom.resumedAt, maxSet.resumedAt);
        for (int k = 0; k <= kHeld; ++k)
            if (shortOfRoom.points[size_t(k)] != maxSet.points[size_t(k)])
                QCOMPARE(QString::number(k) + u": "_qs + shortOfRoom.points[size_t(k)].join(u" | "_qs),
                         QString::number(k) + u": "_qs + maxSet.points[size_t(k)].join(u" | "_qs));
        // The lines reached the maximum and its rule acted.
        QCOMPARE(maxSet.pointer == kHeld, full);
        QCOMPARE(maxSet.plotting, plotting);
        QCOMPARE(maxSet.resumedAt, full ? 0 : maxSet.pointer);
    }

    // The points of data lines, three channels a line, take at most 32 bytes each.
    void dataLinePointsAreSmall()
    {
        PlotFixture t;
        Plot& p = t.plot();
        p.axis.MaxDataPoints = 9001;
        p.data.reset(9001);
        QString lines;
        for (int i = 0; i < 3000; ++i)
            lines += u"%1,%2,%3\r\n"_qs.arg(i % 250).arg((i * 7) % 2500 / 10.0).arg(-(i % 13) - 0.5);
        t.feed(lines);
        QCOMPARE(p.data.DatPointer, 9000);
        QVERIFY2(double(p.data.byteSize()) / p.data.DatPointer <= 32,
                 qPrintable(QString::number(double(p.data.byteSize()) / p.data.DatPointer)));
    }
};

QTEST_MAIN(TstPointStore)
#include "tst_pointstore.moc"
