#include "PlotFixture.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "core/TextNum.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"

#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {

struct Fixture : PlotFixture {
    Drawing& d() { return app().drawing(); }
    // A drawing line at plot time t, for the point at `index`.
    QString draw(const QString& line, double t, int index = 0)
    {
        at(t);
        plot().time.lineTime = t;
        return d().DrawData(line.left(1), line, index, 0);
    }
};

// A data line's channel value k through the plot's channel step, which stores its point.
void viaRoad(Fixture& f, int k, const QString& v) { f.plot().recordChannel(k, v, val(v)); }

// The channel keyword's line for the point at the store's pointer, its text stored as a data
// line's channel value is stored.
void viaKeyword(Fixture& f, const QString& line, int k)
{
    Plot& p = f.plot();
    const QString text = f.d().DrawData(u"^"_qs, line, p.data.DatPointer) + u' ';
    p.storePoint(text, p.time.lineTime, u"A"_qs + QString::number(k), p.time.analogStamp(), k);
}

// Everything the channel work leaves behind, as text, so that two programs can be compared.
QStringList channelState(Fixture& t)
{
    QStringList out;
    Drawing& d = t.d();
    Plot& p = t.plot();
    for (size_t i = 1; i <= 4; ++i)
        out << u"arg "_qs + (d.drawArgValues[i].isText() ? d.drawArgValues[i].token()
                                                          : QString::number(d.drawArgValues[i].number(), 'g', 17));
    for (size_t i = 0; i < 10; ++i)
        out << u"mark "_qs + QString::number(p.live.TimeMarks[i], 'g', 17) + u" prev "_qs + p.live.prevChannelValue[i];
    out << u"colour "_qs + d.drawColour.token() << u"width "_qs + QString::number(d.drawLineWidth)
        << u"aspect "_qs + QString::number(d.circleAspect, 'g', 17);
    const PlotDataBuffer& b = p.data;
    out << u"pointer "_qs + QString::number(b.DatPointer);
    for (size_t k = 0; k < b.ptTag.size(); ++k)
        out << u"point "_qs + numText(b.ptTag[k].number()) + u' ' + b.ptText[k] + u' ' + b.ptFlag[k] + u' '
                   + numText(b.ptTime[k].number()) + u' ' + b.ptStamp[k];
    const ChannelStats& s = p.stats;
    for (size_t c = 0; c < 10; ++c)
        out << u"stats "_qs + QString::number(s.ChanValue[c].value_or(-1e300), 'g', 17) + u' '
                   + QString::number(s.ChanCount[c]) + u' ' + s.ChanTimeMin[c] + u' ' + s.ChanTimeMax[c];
    out << u"error "_qs + t->state().ErrContext << u"status "_qs + t.status() << t.logLines();
    const PictureBox& box = *p.PicData;
    out << u"surface "_qs + QString::number(box.fillColor()) + u' ' + QString::number(box.fillStyle()) + u' '
               + QString::number(box.drawWidth()) + u' ' + QString::number(box.currentX(), 'g', 17) + u' '
               + QString::number(box.currentY(), 'g', 17);
    out << u"multiplier "_qs + QString::number(p.axis.AnalogMultiplier, 'g', 17)
        << u"time "_qs + QString::number(p.scale.TimeMin) + u' ' + QString::number(p.scale.TimeMax);
    const QImage img = box.image().convertToFormat(QImage::Format_RGB32);
    out << u"canvas "_qs
               + QString::number(qHashBits(img.constBits(), size_t(img.sizeInBytes())));
    return out;
}

}  // namespace

class TstLineKeywords : public QObject {
    Q_OBJECT
private slots:
    void firstChannelValueAfterReset()
    {
        Fixture t;
        const QString result = t.draw(u"^ACHN 3,12.5,3\r"_qs, 1.25, 4);
        QCOMPARE(result, u"^LINE  1.25,12.5, 1.25,12.5,3"_qs);
        const ChannelStats& s = t.plot().stats;
        QCOMPARE(*s.ChanValue[3], 12.5);
        QCOMPARE(*s.ChanMin[3], 12.5);
        QCOMPARE(*s.ChanMax[3], 12.5);
        QCOMPARE(s.ChanTimeMin[3], shortDate(QDate(2024, 3, 7)) + u" 10:00:01"_qs);
        QCOMPARE(s.ChanTimeMax[3], s.ChanTimeMin[3]);
        QCOMPARE(s.ChanCount[3], 1.0);
        QCOMPARE(*s.ChanAve[3], 12.5);
        QCOMPARE(t.data().ptTag.at(4), 3);
        QCOMPARE(t.plot().live.TimeMarks[3], 1.25);
        QCOMPARE(t.plot().live.prevChannelValue[3], u"12.5"_qs);
        QVERIFY(t.colourNear(1.25, 250 - 12.5, qbColor(3)));  // a flat start at the value
        QVERIFY(t.logLines().isEmpty());
        QCOMPARE(t->state().ErrContext, QString());
    }

    void segmentFromThePreviousValue()
    {
        Fixture t;
        t.draw(u"^ACHN 2,5,2\r"_qs, 2);
        t.at(3);  // the minimum keeps the time of its value
        const QString result = t.draw(u"^ACHN 2,9,2\r"_qs, 6);
        QCOMPARE(result, u"^LINE  2,5, 6,9,2"_qs);
        const ChannelStats& s = t.plot().stats;
        QCOMPARE(*s.ChanMax[2], 9.0);
        QCOMPARE(*s.ChanMin[2], 5.0);
        QCOMPARE(*s.ChanAve[2], 7.0);
        QCOMPARE(s.ChanTimeMin[2], shortDate(QDate(2024, 3, 7)) + u" 10:00:02"_qs);
        QCOMPARE(s.ChanTimeMax[2], shortDate(QDate(2024, 3, 7)) + u" 10:00:06"_qs);
        QVERIFY(t.colourNear(4, 250 - 7, qbColor(2)));
        QCOMPARE(t.colourAt(4, 250 - 20), qint64(0xFFFFFF));
        // An equal value does not move the time of the extreme.
        t.draw(u"^ACHN 2,9,2\r"_qs, 8);
        QCOMPARE(s.ChanTimeMax[2], shortDate(QDate(2024, 3, 7)) + u" 10:00:06"_qs);
    }

    // The trace stays within the analog range; the statistics keep the value.
    void valueAboveTheTop()
    {
        Fixture t;
        t.draw(u"^ACHN 1,100,1\r"_qs, 2);
        t.draw(u"^ACHN 1,400,1\r"_qs, 6);
        QCOMPARE(*t.plot().stats.ChanMax[1], 400.0);
        QVERIFY(t.colourNear(6, 0, qbColor(1)));          // the end at the top edge
        QVERIFY(t.colourNear(4, 250 - 175, qbColor(1)));  // halfway from 100 to the edge
    }

    void channelErrors_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("statsChannel");  // -1: none updated
        QTest::newRow("channel 12: statistics only") << "12,4,1" << 12 << 12;
        QTest::newRow("channel 10") << "10,4,1" << 10 << 10;
        QTest::newRow("channel 100") << "100,4,1" << 100 << -1;
        QTest::newRow("negative channel") << "-1,4,1" << -1 << -1;
        QTest::newRow("no colour field") << "3,4" << 3 << -1;
        QTest::newRow("palette colour 16") << "3,4,16" << 3 << 3;
    }
    void channelErrors()
    {
        QFETCH(QString, args);
        QFETCH(int, tag);
        QFETCH(int, statsChannel);
        Fixture t;
        QCOMPARE(t.draw(u"^ACHN "_qs + args + u'\r', 1), QString());
        const QString report = u"Error in Channel instruction --"_qs + args;
        QCOMPARE(t.logLines(), QStringList{report});
        QCOMPARE(t.status(), u"10:00:01:"_qs + report);
        QCOMPARE(t.data().ptTag.at(0), tag);
        int updated = -1;
        for (int c = 0; c < ChannelStats::kChannels; ++c)
            if (t.plot().stats.ChanCount[size_t(c)] > 0)
                updated = c;
        QCOMPARE(updated, statsChannel);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // Channel indexes round halves to the even neighbour.
    void channelRounding()
    {
        Fixture t;
        t.draw(u"^ACHN 2.5,7,1\r"_qs, 1);
        t.draw(u"^ACHN 3.5,8,1\r"_qs, 1);
        QCOMPARE(*t.plot().stats.ChanValue[2], 7.0);
        QCOMPARE(*t.plot().stats.ChanValue[4], 8.0);
    }

    void hiddenChannelNotDrawn()
    {
        Fixture t;
        t.plot().ChannelVisible[5] = false;
        t.draw(u"^ACHN 5,10,5\r"_qs, 1);
        QCOMPARE(t.draw(u"^ACHN 5,100,5\r"_qs, 5), u"^LINE  1,10, 5,100,5"_qs);
        QCOMPARE(t.inkedPixels(), 0);
        QCOMPARE(t.plot().stats.ChanCount[5], 2.0);
    }

    // The stored "LINE" text of a channel value draws the same segment again.
    void storedChannelTraceRedrawn()
    {
        Fixture t;
        t.draw(u"^ACHN 4,50,4\r"_qs, 2, 7);
        const QString stored = t.draw(u"^ACHN 4,150,4\r"_qs, 6, 7) + u' ';
        t.data().setFlag(7, u"A4"_qs);
        t.plot().PicData->cls();
        QCOMPARE(t.inkedPixels(), 0);
        t.plot().colors.AnalogLineWidth = 3;
        QCOMPARE(t.d().DrawData(u"^"_qs, stored, 7, 0), u"^LINE  2,50, 6,150,4"_qs);
        QVERIFY(t.colourNear(4, 250 - 100, qbColor(4)));
        QCOMPARE(t.plot().PicData->drawWidth(), 3);
        // Hidden channel: nothing; a tag beyond the channels: the line's report.
        t.plot().PicData->cls();
        t.plot().ChannelVisible[4] = false;
        t.d().DrawData(u"^"_qs, stored, 7, 0);
        QCOMPARE(t.inkedPixels(), 0);
        t.data().ptTag.at(7) = 11;
        QCOMPARE(t.d().DrawData(u"^"_qs, stored, 7, 0), QString());
        QCOMPARE(t.logLines(), QStringList{u"Error in Line instruction-- 2,50, 6,150,4"_qs});
    }

    void lineColours_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<qint64>("colour");
        QTest::newRow("hexadecimal colour kept as written")
            << "@LINE 0a,0a,100a,100a,FF0000\r" << "@LINE 0a,0a,100a,100a,FF0000" << qint64(0xFF0000);
        QTest::newRow("empty colour is palette 0") << "~LINE 1,2,3,4,\r" << "~LINE 1,2,3,4,0" << qint64(qbColor(0));
        QTest::newRow("palette number") << "~line 1,2,3,4,12\r" << "~LINE 1,2,3,4,12" << qint64(qbColor(12));
        QTest::newRow("four hexadecimal digits") << "~LINE 1,2,3,4,FFFF\r" << "~LINE 1,2,3,4,FFFF" << qint64(0x00FFFF);
    }
    void lineColours()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(qint64, colour);
        Fixture t;
        t.plot().axis.AnalogMultiplier = 1;
        QCOMPARE(t.draw(line, 1), result);
        const auto& v = t.d().drawArgValues;
        const double x = (v[1].number() + v[3].number()) / 2;
        const double y = 250 - (v[2].number() + v[4].number()) / 2;
        QVERIFY(t.colourNear(x, y, ColorRef(colour)));
        QCOMPARE(qint64(t.plot().PicData->fillColor()), colour);
    }

    void paletteColourOutOfRange()
    {
        Fixture t;
        QCOMPARE(t.draw(u"~LINE 1,2,3,4,16\r"_qs, 1), QString());
        QCOMPARE(t.logLines(), QStringList{u"Error in Line instruction--1,2,3,4,16"_qs});
        QCOMPARE(t.inkedPixels(), 0);
    }

    // An empty field keeps the value the previous shape instruction left at its position.
    void emptyFieldKeepsPosition()
    {
        Fixture t;
        t.draw(u"~LINE 3,2,3,4,0\r"_qs, 1);
        QCOMPARE(t.draw(u"~LINE ,100,5,100,0\r"_qs, 1), u"~LINE ,100,5,100,0"_qs);
        QCOMPARE(t.d().drawArgValues[1].number(), 3.0);
        QVERIFY(t.colourNear(4, 150, qbColor(0)));
    }

    // A line that came as a "!" instruction (flag "AL") is clipped to the time window as a
    // whole: wholly left of it, or with its left end before its start, it is not drawn.
    void instructionLineTimeWindow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("inside") << "!LINE 4,100,8,100,0\r" << true;
        QTest::newRow("wholly left") << "!LINE 0,100,1,100,0\r" << false;
        QTest::newRow("left end before the start") << "!LINE 1,100,8,100,0\r" << false;
        QTest::newRow("both values below the range") << "!LINE 4,-5,8,-9,0\r" << false;
        QTest::newRow("one value inside the range") << "!LINE 4,-5,8,100,0\r" << true;
    }
    void instructionLineTimeWindow()
    {
        QFETCH(QString, line);
        QFETCH(bool, drawn);
        Fixture t;
        t.plot().scale.TimeMin = 2;
        t.at(3);
        t.feed(line);
        QCOMPARE(t.data().ptFlag.at(0), u"AL"_qs);
        QVERIFY(t.data().ptText.at(0).value().startsWith(u"^LINE "_qs));
        QCOMPARE(t.inkedPixels() > 0, drawn);
    }

    // A drawing line follows "Display Drawing", a line flagged "A" follows "Display Analog".
    void displaySwitches()
    {
        Fixture t;
        t.check(u"mnuDrawing"_qs, false);
        t.draw(u"~LINE 1,100,8,100,0\r"_qs, 1);
        QCOMPARE(t.inkedPixels(), 0);
        t.feed(u"!LINE 1,100,8,100,0\r"_qs);
        QVERIFY(t.inkedPixels() > 0);
        t.plot().PicData->cls();
        t.check(u"mnuDrawing"_qs);
        t.check(u"mnuAnalog"_qs, false);
        t.feed(u"!LINE 1,100,8,100,0\r"_qs);
        t.feed(u"^ACHN 1,5,1\r"_qs);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // A drawing line belongs to no channel: it is drawn whatever tag its point's slot holds
    // (entry 0 holds 10 after a reset, flushed entries too).
    void drawingLineIgnoresTheSlotTag()
    {
        Fixture t;
        QCOMPARE(t.data().ptTag.at(0), 10);
        t.draw(u"@LINE 1,100,8,100,0\r"_qs, 1);
        QVERIFY(t.colourNear(4, 150, qbColor(0)));
        t.plot().PicData->cls();
        t.plot().ChannelVisible[0] = false;
        t.feed(u"^LINE 1,100,8,100,0\r"_qs);
        QVERIFY(t.colourNear(4, 150, qbColor(0)));
    }

    // "!ACHN" and "!LINE" join the instruction chain with the drawing keywords.
    void instructionsJoinTheChain()
    {
        Fixture t;
        t.at(2);
        t.feed(u"!ACHN 6,20,6\r!LINE 1,2,3,4,5\r"_qs);
        const PlotDataBuffer& b = t.data();
        QCOMPARE(b.DatPointer, 2);
        QCOMPARE(b.ptText.at(0), u"^LINE  2,20, 2,20,6 "_qs);
        QCOMPARE(b.ptFlag.at(0), u"A6"_qs);
        QCOMPARE(b.ptTag.at(0), 6);
        QCOMPARE(b.ptFlag.at(1), u"AL"_qs);
        QCOMPARE(b.ptText.at(1), u"^LINE 1,2,3,4,5 "_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    // A data line's channel value does exactly what the channel keyword "ACHN c,value,c" does:
    // the same stored text, statistics, marks, reports and pixels, in every setting that
    // changes how a value is read or what happens at the maximum.
    void dataLineValueIsTheKeywordsWork_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("values");
        const QStringList plain{u"12.5"_qs, u"-3"_qs, u"1e2"_qs, u"0"_qs, u"-0.25"_qs, u"7."_qs, u"240"_qs};
        QTest::newRow("linear") << "" << plain;
        QTest::newRow("logarithmic") << "log" << plain;
        QTest::newRow("multiplier 2") << "multiplier 2" << plain;
        QTest::newRow("multiplier 0") << "multiplier 0" << plain;
        QTest::newRow("area mode 1") << "area 1" << plain;
        QTest::newRow("store full") << "full" << plain;
        QTest::newRow("time past the end, shifting") << "late" << plain;
        QTest::newRow("previous value a time mark") << "mark" << plain;
        QTest::newRow("line width below 1") << "width" << plain;
        QTest::newRow("no surface height") << "flat" << plain;
        QTest::newRow("not plain numbers") << ""
                                           << QStringList{u"+5"_qs, u".5"_qs, u" 7"_qs, u"&H10"_qs, u"1D2"_qs, u"9"_qs};
        QTest::newRow("long value texts")
            << "" << QStringList{u"123456789012.25"_qs, u"-0.000012345678"_qs, u"1.5E+30"_qs, u"7"_qs, u"-123456.7890123"_qs};
        QTest::newRow("line times between hundredths") << "thousandths" << plain;
    }
    void dataLineValueIsTheKeywordsWork()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, values);
        Fixture road;  // the data line's channel value
        Fixture kw;    // the keyword
        for (Fixture* f : {&road, &kw}) {
            Plot& p = f->plot();
            if (setting == u"log"_qs) {
                p.scale.AnalogMin = 0.1;
                f->check(u"mnuLogY"_qs);
                p.setLogY();
            } else if (setting.startsWith(u"multiplier"_qs)) {
                p.axis.AnalogMultiplier = val(setting.mid(11));
            } else if (setting == u"area 1"_qs) {
                p.PlotAreaMode = 1;
            } else if (setting == u"full"_qs) {
                p.axis.MaxDataPoints = 3;
                p.data.reset(3);
                p.data.DatPointer = 3;
            } else if (setting == u"late"_qs) {
                f->check(u"mnuConnect"_qs);
                f->app().mainWindow().tbToolBar->setValue(u"Shift"_qs, 1);
                p.scale.TimeMax = 2;
            } else if (setting == u"mark"_qs) {
                f->draw(u"^ACHN 2,T1,2\r"_qs, 0.5);
            } else if (setting == u"width"_qs) {
                p.colors.AnalogLineWidth = 0;
            } else if (setting == u"flat"_qs) {
                p.PicData->resize(500, 0);
            }
        }
        double t = 1;
        for (const QString& v : values) {
            t += 0.75;
            for (Fixture* f : {&road, &kw}) {
                f->at(t);
                f->plot().time.lineTime = setting == u"thousandths"_qs ? t + 0.001 : t;
            }
            viaRoad(road, 2, v);
            viaKeyword(kw, u"^ACHN 2,"_qs + v + u",2\r"_qs, 2);
            QCOMPARE(channelState(road), channelState(kw));
        }
    }

    // The road and the keyword take turns on one channel: each segment starts at the value the
    // other one left, whatever its text (the same number written differently, a value that is
    // not a plain number, a colour tail of two digits).
    void roadsTakingTurnsAgree_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain numbers") << QStringList{u"12.5"_qs, u"7"_qs, u"7"_qs, u"-3"_qs, u"1e2"_qs, u"0"_qs};
        QTest::newRow("same number, other text") << QStringList{u"5"_qs, u"5.0"_qs, u"5"_qs, u"05"_qs, u"5"_qs};
        QTest::newRow("not plain numbers between") << QStringList{u"4"_qs, u"+5"_qs, u"6"_qs, u" 7"_qs, u"8"_qs, u"&H10"_qs, u"9"_qs};
    }
    void roadsTakingTurnsAgree()
    {
        QFETCH(QStringList, values);
        Fixture mixed;  // even steps through the data road, odd ones through the keyword
        Fixture kw;     // every step through the keyword
        double t = 1;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString& v = values.at(i);
            t += 0.5;
            for (Fixture* f : {&mixed, &kw}) {
                f->at(t);
                f->plot().time.lineTime = t;
            }
            const QString keyword = u"^ACHN 3,"_qs + v + (i % 3 == 2 ? u",12\r"_qs : u",3\r"_qs);
            const bool road = i % 2 == 0 && i % 3 != 2;
            if (road)
                viaRoad(mixed, 3, v);
            else
                viaKeyword(mixed, keyword, 3);
            viaKeyword(kw, keyword, 3);
            QCOMPARE(channelState(mixed), channelState(kw));
        }
    }

    // Time marks: a mark set by another line is where the channel's segment starts.
    void segmentStartsAtTheChannelMark()
    {
        Fixture t;
        t.draw(u"^ACHN 1,10,1\r"_qs, 1);
        t.plot().live.TimeMarks[1] = 3;
        QCOMPARE(t.draw(u"^ACHN 1,20,1\r"_qs, 5), u"^LINE  3,10, 5,20,1"_qs);
        QCOMPARE(t.plot().live.TimeMarks[1], 5.0);
    }
};

QTEST_MAIN(TstLineKeywords)
#include "tst_linekeywords.moc"
