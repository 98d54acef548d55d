// Numbers at the edges of the integer types, read from outside by each reader that makes them
// whole: a device line, a routine call, an object line, an old plot file, the stored settings.
// A value beyond the reader's type gives that reader's own report ("Overflow" where it raises
// one) and changes nothing; a value within it is taken. No value wraps or runs into undefined
// behaviour (this test also runs under the sanitizers).

#include "LineFixture.h"
#include "StartedApp.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/TextNum.h"
#include "files/PlotFiles.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// The edge values as text; "NaN" reads as no number (0) wherever a leading number is read.
const char* const kValues[] = {"2147483648", "-2147483648", "4294967296", "-4294967296", "1E308", "NaN", "-0.5"};

// An old plot file whose colour and width records carry the values given.
QByteArray oldPlotFile(const QByteArray& colour, const QByteArray& width)
{
    return "\"Ver 1.10\"\r\n200,1,0,60,\"Minutes\"\r\n-5,250,0,60,\"t\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n" + colour +
           ",255,16711680,16777215,0,8454016\r\n" + width + ",1,2\r\n8,12\r\n\"A0\",\"s0\",0.5,\"11\"\r\n"
           "\"   \",\"\",0,\"\"\r\n0\r\n\"\"\r\n";
}

// What opening an old plot file left: the refusal the menu shows, else the colour and width taken.
QString openOldPlot(const QByteArray& colour, const QByteArray& width)
{
    tw::test::StartedApp t;
    const QString path = t.programDir() + u"Data/edge.plt"_qs;
    t.writeProgramFile(u"Data/edge.plt"_qs, oldPlotFile(colour, width));
    t->plot().axis.XAxisLabel = u"kept"_qs;
    t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
    t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
    if (!t.messageBoxes.isEmpty()) {
        // Refused as a whole: nothing of the file was applied.
        if (t->plot().axis.XAxisLabel != u"kept"_qs)
            return u"half applied"_qs;
        return t.messageBoxes.join(u'|');
    }
    return u"colour "_qs + QString::number(t->plot().colors.GridColor) + u", width "_qs +
           numText(t->plot().colors.AnalogLineWidth);
}

// The report of the line run (if any) and what the probe reads afterwards.
QString lineOutcome(tw::test::LineFixture& t, const QString& line, const std::function<QString()>& probe)
{
    t.run(line + u'\r');
    // The log list and the error log (where an object line's failing step goes).
    const QString reports = t.logLines().join(u'\n') + QString::fromLatin1(TestApp::readFile(t->errors().errorLogPath()));
    for (const QString& report : {u"Overflow"_qs, u"Type mismatch"_qs, u"Math error occured"_qs})
        if (reports.contains(report))
            return report + u", "_qs + probe();
    return probe();
}

}  // namespace

class TstNumberEdges : public QObject {
    Q_OBJECT
private slots:
    void edges_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("outcome");
        const QString overflow = u"Overflow"_qs;
        const QString math = u"Math error occured, kept"_qs;
        const QString slot = u"Overflow, kept"_qs;
        const QString refused = u"An unspecified error occured."_qs;
        // What each reader gives for each value, in the order of kValues.
        struct Reader {
            const char* name;
            QStringList outcomes;
        };
        const Reader readers[] = {
            // A whole 32-bit number in the arithmetic of a device line (the line's report is the
            // arithmetic's own; the variable keeps its value).
            {"device line", {math, u"0"_qs, math, math, math, u"0"_qs, u"0"_qs}},
            // The first slot of a routine call's values: a 16-bit number.
            {"routine call", {slot, slot, slot, slot, slot, u"X"_qs, u"X"_qs}},
            // A button's font size: a 16-bit number that must read wholly as one.
            {"object line",
             {u"Overflow, 0"_qs, u"Overflow, 0"_qs, u"Overflow, 0"_qs, u"Overflow, 0"_qs, u"Overflow, 0"_qs,
              u"Type mismatch, 0"_qs, u"0"_qs}},
            // Colours are 32-bit numbers that must be colours; widths 16-bit numbers, and one
            // below 1 (which would fail every trace) leaves the default.
            {"plot file colour",
             {refused, refused, refused, refused, refused, u"colour 0, width 3"_qs, u"colour 0, width 3"_qs}},
            {"plot file width",
             {refused, refused, refused, refused, refused, u"colour 0, width 2"_qs, u"colour 0, width 2"_qs}},
            // A stored window position in twips (15 to a pixel): beyond the pixels' range it
            // leaves the default; within it, it is taken, and a place off the screen goes back to
            // the default left edge (67 pixels), where a value wrapped to 0 would not.
            {"stored setting",
             {u"67"_qs, u"67"_qs, u"67"_qs, u"67"_qs, overflow, u"Type mismatch"_qs, u"0"_qs}},
        };
        for (const Reader& r : readers)
            for (int i = 0; i < int(std::size(kValues)); ++i)
                QTest::addRow("%s %s", r.name, kValues[i]) << QString::fromLatin1(r.name)
                                                          << QString::fromLatin1(kValues[i]) << r.outcomes[i];
    }
    void edges()
    {
        QFETCH(QString, reader);
        QFETCH(QString, value);
        QFETCH(QString, outcome);
        QString got;
        if (reader == u"device line") {
            tw::test::LineFixture t;
            t->macro().vars().MacVars[1] = u"kept"_qs;
            got = lineOutcome(t, u"!MATH %m1 = "_qs + value + u" AND 1"_qs,
                              [&] { return t->macro().vars().MacVars[1]; });
        } else if (reader == u"routine call") {
            tw::test::LineFixture t;
            t.writeProgramFile(u"Macro/edge.twm"_qs, "R:\r\nENDMAC\r\n");
            t->macro().vars().MacVars[0] = u"kept"_qs;
            got = lineOutcome(t, u"!MACR edge.r%"_qs + value + u",x"_qs, [&] { return t->macro().vars().MacVars[0]; });
        } else if (reader == u"object line") {
            tw::test::LineFixture t;
            got = lineOutcome(t, u"!POBJ oButton.Go=10,90,12,6,Go,"_qs + value, [&] {
                const ObjectTable& table = t->objects().table();
                for (int i = 1; i <= table.ObjCount; ++i)
                    if (table.record(i).name == u"Go"_qs)
                        return QString::number(table.record(i).fontSize);
                return u"no object"_qs;
            });
        } else if (reader == u"plot file colour") {
            got = openOldPlot(value.toLatin1(), "3");
        } else if (reader == u"plot file width") {
            got = openOldPlot("0", value.toLatin1());
        } else if (reader == u"stored setting") {
            TestApp t([&](TestApp& t) { t.seedSettings().set(u"Settings"_qs, u"MainLeft"_qs, value); });
            // The place read is the one the start's own layout leaves: the delayed layout does
            // not come first, however slow the machine is between the build and the start.
            t.holdLayout();
            t->start();
            const QByteArray log = TestApp::readFile(t->errors().errorLogPath());
            got = log.contains("frmmain.form_load >>> Overflow")        ? u"Overflow"_qs
                  : log.contains("frmmain.form_load >>> Type mismatch") ? u"Type mismatch"_qs
                                                                        : QString::number(t->mainWindow().x());
        }
        QCOMPARE(got, outcome);
    }
};

QTEST_MAIN(TstNumberEdges)
#include "tst_numberedges.moc"
