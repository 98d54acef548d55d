// A settings file damaged by a hand edit, a disk fault or a copy from another screen never stops
// the program. The keys are those the program itself asks the store for while it starts, while
// each of its windows opens and while a named configuration set is read back, so that a key
// added later is tried without editing this test. Each key in turn holds a damaged value in
// every section: the program starts, its main window shows, and every window opens wholly on
// the desktop, no smaller than a fresh start opens it; the main window's own keys are tried
// again with the window in its normal state, where its place shows. Each error-log line the
// damaged value adds names its key and the value, and a value refused leaves the settings the
// program shows (menu marks, the options' boxes, the windows' states) at their defaults, as a
// fresh start shows them. Beside one damaged value of
// a window's place, the good ones are honoured and kept at exit. Some 800 starts: the table runs
// split into parts, one process each (`--part i/n`: the values whose place in the list leaves i
// when divided by n), and on two screen sizes, one process each.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/ObjectEditor.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/PlayerWindow.h"
#include "ui/RequestDialogs.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"
#include "ui/options/OptionsDialog.h"

#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <set>

using namespace tw;
using tw::test::TestApp;

namespace {

const QString kSet = QStringLiteral("Bench");

// The values a damaged file holds: beyond a window's reach either way, beyond a double, not a
// number, empty, a fraction below zero, a size beyond any screen, and a long text.
const std::pair<const char*, QString> kValues[] = {
    {"1E+12", QStringLiteral("1E+12")},   {"-1E+12", QStringLiteral("-1E+12")}, {"1E+400", QStringLiteral("1E+400")},
    {"NaN", QStringLiteral("NaN")},       {"abc", QStringLiteral("abc")},       {"empty", QString()},
    {"-0.5", QStringLiteral("-0.5")},     {"1E+9", QStringLiteral("1E+9")},     {"100 KB", QString(100 * 1024, u'x')},
};

// The windows a user opens, each through the program's own command, in the order they open,
// then the request dialogs a device opens; with the main window.
struct Opened {
    const char* name;
    QWidget* window;
};
QList<Opened> openEveryWindow(TestApp& t)
{
    MainWindow& main = t->mainWindow();
    for (const char* item : {"mnuViewLog", "mnuViewMsgs", "mnuDisplayValues", "mnuViewOptions", "mnuDatPlayer"})
        main.menuItem(QLatin1String(item))->trigger();
    main.tbToolBar->button(QStringLiteral("POBJ"))->trigger();
    main.menuItem(QStringLiteral("mnuSaveCurrent"))->trigger();
    // As REQD and UMSG open them, whatever the pump does with the buffer.
    RequestRecord& request = t->dialogs().request;
    request.RequestDefault = 1.0;
    request.RequestPrompt = QStringLiteral("Value");
    request.MessageText = QStringLiteral("Hello");
    t->requests().showGetVal();
    t->requests().showDeviceMsg();
    // Shown windows are framed now: what follows their showing has run.
    QCoreApplication::processEvents();
    PlayerWindow* player = t->playerWindow().loaded();
    return {{"main window", &main},
            {"log", &t->logWindow()},
            {"messages", &t->messages()},
            {"values", &t->valuesWindow()},
            {"options", &t->options()},
            {"player", player},
            {"object editor", &t->objectEditor()},
            {"macro editor", &t->macroEditor()},
            {"data request", t->requests().dialog(RequestDialog::Kind::GetVal)},
            {"device message", t->requests().dialog(RequestDialog::Kind::DeviceMsg)}};
}

// The size each window opens at on a fresh start, the main window in the state the row gives it
// ("" maximised, as stored by default; "0" normal).
using Sizes = QHash<QString, QSize>;
Sizes freshSizes(const QString& mainState)
{
    TestApp t([&](TestApp& a) {
        if (!mainState.isEmpty())
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("MainState"), mainState);
    });
    t.startAndTick();
    Sizes sizes;
    for (const Opened& o : openEveryWindow(t))
        if (o.window)
            sizes.insert(QLatin1String(o.name), o.window->size());
    return sizes;
}

// The windows that keep a place, its keys, the load that reads it, and its defaults in twips.
struct Placed {
    const char* name;
    const char* section;
    const char* keys[4];  // left, top, width, height
    const char* proc;
    int defaults[4];
};
const Placed kPlaced[] = {
    {"main window", "Settings", {"MainLeft", "MainTop", "MainWidth", "MainHeight"}, "frmmain.form_load",
     {1000, 1000, 6500, 6500}},
    {"log", "Settings", {"LogLeft", "LogTop", "LogWidth", "LogHeight"}, "frmLog.Form_Load", {840, 1545, 7965, 3075}},
    {"messages", "Messages", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmMsgs.Form_Load",
     {840, 1545, 7965, 2160}},
    {"values", "Values", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmValues.Form_Load",
     {840, 1545, 2640, 5565}},
    {"options", "Settings", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmOptions.Form_Load",
     {840, 1545, 3795, 5505}},
    {"player", "Settings", {"PlayerLeft", "PlayerTop", "PlayerWidth2", "PlayerHeight2"}, "frmplayer form_load  ",
     {840, 1545, 3045, 6645}},
};
// A good place, in twips, that every one of them takes on either screen size, with any one of
// its items at the default instead.
constexpr int kGood[4] = {1200, 450, 5400, 5400};

QString placeText(const char* name, const QRect& r)
{
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The program folder as installed: the start-up macro that ships with the program is there, so
// the main window shows only when that macro's "!SHOW" runs, as for a user.
void installStartupMacro(TestApp& t)
{
    const QString shipped = QFINDTESTDATA("../../resources/Macro/startup.twm");
    QVERIFY(!shipped.isEmpty());
    t.writeProgramFile(QStringLiteral("Macro/startup.twm"), TestApp::readFile(shipped));
}

// A start as the program makes it, then a named configuration set read back with an object to
// take its value: the program's start, its settings' second reader.
void startAndReadSet(TestApp& t)
{
    t.startAndTick();
    t.run(QStringLiteral("!POBJ oLabel.L1=10,90,12,6,Label\r!GSET ") + kSet + u'\r');
}

// What the stored settings set as the program starts, as the user sees it: the menu marks, the
// options' boxes and the windows' states.
QStringList settingsShown(TestApp& t)
{
    MainWindow& main = t->mainWindow();
    OptionsDialog& o = t->options();
    QStringList out;
    for (const char* item : {"mnuAutoConnect", "mnuUseStartup"})
        out << QLatin1String(item) + u' ' + QString::number(main.isChecked(QLatin1String(item)));
    for (const QComboBox* box : {o.cboCom, o.cboBaud, o.cboBits, o.cboParity, o.cboStopBits})
        out << box->objectName() + u' ' + QString::number(box->currentIndex());
    for (const QCheckBox* box : {o.chkDTR, o.chkRts, o.chkRTS_ON, o.chkMicroEcho, o.chkUseChecksum, o.chkFlush})
        out << box->objectName() + u' ' + QString::number(OptionsDialog::value(box));
    for (const QRadioButton* b : {o.optACSII, o.optBinary, o.optParse})
        out << b->objectName() + u' ' + QString::number(b->isChecked());
    for (const QLineEdit* box : {o.txtBuffer, o.txtBinNum, o.txtPort, o.txtFTPPort})
        out << box->objectName() + u' ' + box->text();
    out << QStringLiteral("txtMaxDataPoints ") + o.txtMaxDataPoints->text() + u' ' +
               QString::number(t->plot().axis.MaxDataPoints);
    out << QStringLiteral("main window state ") + QString::number(int(main.windowState()));
    out << QStringLiteral("messages state ") + QString::number(int(t->messages().windowState()));
    return out;
}

// The error log's entries without their time.
QStringList errorEntries(TestApp& t)
{
    QStringList out;
    for (const QByteArray& line : TestApp::readFile(t->errors().errorLogPath()).split('\n'))
        if (const QByteArray entry = line.mid(10).trimmed(); !entry.isEmpty())
            out << QString::fromLatin1(entry);
    return out;
}

// What a value the program takes may start, and report as its own failure: the connection a
// true "AutoConnect" opens, the start-up macro "startupmac2" names.
const char* const kActions[] = {"frmmain.mnuConnect_Click >>> ", "frmmain.MacRun >>> "};

// The keys the program converts while it starts: "abc" in any of them is refused and named.
const char* const kConverted[] = {
    "AutoConnect", "Startup", "MainState", "MainLeft", "MainTop", "MainWidth", "MainHeight", "LogLeft", "LogTop",
    "LogWidth", "LogHeight", "optionsLeft", "optionsTop", "optionsWidth", "optionsHeight", "PlayerLeft", "PlayerTop",
    "PlayerWidth2", "PlayerHeight2", "Min", "Port", "Baud", "Bits", "Parity", "StopBits", "Queue", "DTR", "RTS",
    "RTS_on", "Echo_On", "ASCII", "BINARY", "PARSE", "CKSUM", "FLUSH", "DPNTS", "NUMBYTES", "Portnum", "FTPPORT",
};

struct Keys {
    std::set<QString> title;  // key names of the program's title store, any section
    std::set<QString> sets;   // key names of the configuration sets' store
};

// Every key the program asks for, gathered from a run that starts, reads a set and opens every
// window.
Keys gatherKeys()
{
    Keys keys;
    TestApp t([](TestApp& a) {
        a.keepSettingsAsked = true;
        installStartupMacro(a);
    });
    startAndReadSet(t);
    openEveryWindow(t);
    for (const SettingsStore::Asked& a : t->settings().asked())
        (a.app == SettingsStore::titleApp() ? keys.title : keys.sets).insert(a.key);
    return keys;
}

}  // namespace

class TstDamagedSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const Keys keys = gatherKeys();
        // The gathering saw the reads this test exists for (the windows' places and the
        // options' values), so an empty or partial list cannot pass it by accident.
        for (const char* k : {"LogLeft", "optionsHeight", "PlayerWidth2", "MainState", "DPNTS", "Cap0", "AMAX"})
            QVERIFY2(keys.title.count(QLatin1String(k)) + keys.sets.count(QLatin1String(k)) == 1, k);
        for (const QString& k : keys.title)
            m_keys << k;
        for (const QString& k : keys.sets)
            if (!keys.title.count(k))
                m_keys << k;
        qInfo("%s", qPrintable(m_keys.join(u' ')));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        qInfo("screen %dx%d", screen.width(), screen.height());
        m_fresh.insert(QString(), freshSizes(QString()));
        m_fresh.insert(QStringLiteral("0"), freshSizes(QStringLiteral("0")));
        // A start as each row's, without a damaged value.
        for (const QString& mainState : {QString(), QStringLiteral("0")}) {
            TestApp t([&](TestApp& a) {
                installStartupMacro(a);
                if (!mainState.isEmpty())
                    a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("MainState"), mainState);
            });
            startAndReadSet(t);
            openEveryWindow(t);
            m_freshShown.insert(mainState, settingsShown(t));
            m_freshEntries.insert(mainState, errorEntries(t));
        }
    }

    void anyStoredValueStarts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mainState");  // seeded beside the key, unless empty
        // Instead of one key in every section: every window's place stored good, but for one
        // item (0 left, 1 top, 2 width, 3 height) that holds the value; -1 for none.
        QTest::addColumn<int>("item");
        for (const QString& key : m_keys)
            for (size_t v = 0; v < std::size(kValues); ++v)
                if (int(v) % m_parts == m_part) {
                    QTest::addRow("%s=%s", qPrintable(key), kValues[v].first)
                        << key << kValues[v].second << QString() << -1;
                    // The main window's place shows only when the window is not maximised.
                    if (key.startsWith(u"Main") && key != u"MainState")
                        QTest::addRow("%s=%s MainState=0", qPrintable(key), kValues[v].first)
                            << key << kValues[v].second << QStringLiteral("0") << -1;
                }
        const std::tuple<const char*, int, const char*> beside[] = {
            {"left not a number", 0, "abc"},
            {"top beyond the pixels", 1, "1E+12"},
            {"width below a usable size", 2, "450"},
            {"height of nothing", 3, "-0"},
            {"width beyond any screen", 2, "1E+9"},
            {"height beyond any screen", 3, "1E+9"},
        };
        for (size_t r = 0; r < std::size(beside); ++r)
            if (int(r) % m_parts == m_part) {
                const auto& [name, item, value] = beside[r];
                QTest::addRow("good places, %s", name) << QString() << QString::fromLatin1(value) << QStringLiteral("0")
                                                       << item;
            }
    }
    void anyStoredValueStarts()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, mainState);
        QFETCH(int, item);
        TestApp t([&](TestApp& a) {
            installStartupMacro(a);
            SettingsStore& s = a.seedSettings();
            if (item < 0) {
                for (const char* section : {"Settings", "Messages", "Values", "Buttons", "User"})
                    s.set(QLatin1String(section), key, value);
                s.write(s.fileApp(), kSet, key, value);
            } else {
                for (const Placed& w : kPlaced)
                    for (int i = 0; i < 4; ++i)
                        s.set(QLatin1String(w.section), QLatin1String(w.keys[i]),
                              i == item ? value : QString::number(kGood[i]));
            }
            if (!mainState.isEmpty())
                s.set(QStringLiteral("Settings"), QStringLiteral("MainState"), mainState);
        });
        startAndReadSet(t);
        QVERIFY(t->mainWindow().isVisible());
        const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
        // A state the window cannot take leaves it maximised, as by default; some it takes leave
        // it in the normal one, whose sizes are the least.
        const Sizes fresh = m_fresh.value(key == u"MainState" ? QStringLiteral("0") : mainState);
        const QList<Opened> opened = openEveryWindow(t);
        for (const Opened& o : opened) {
            QVERIFY2(o.window && o.window->isVisible(), o.name);
            const QRect frame = o.window->frameGeometry();
            QVERIFY2(desktop.contains(frame), qPrintable(placeText(o.name, frame)));
            // Where the places are the user's good ones, the size too is the user's.
            const QSize least = fresh.value(QLatin1String(o.name));
            QVERIFY2(item >= 0 || (least.isValid() && o.window->width() >= least.width() &&
                                   o.window->height() >= least.height()),
                     qPrintable(placeText(o.name, QRect(o.window->pos(), o.window->size())) +
                                QStringLiteral(", fresh %1x%2").arg(least.width()).arg(least.height())));
        }
        if (item >= 0) {
            goodKeysHonouredAndKept(t, opened, item);
            return;
        }
        // Every line the value adds names the key and the value as stored; a key the program
        // converts refuses a text; and a value refused leaves what the program shows as it is
        // by default.
        QStringList added = errorEntries(t);
        for (const QString& entry : m_freshEntries.value(mainState))
            added.removeOne(entry);
        added.removeIf([](const QString& entry) {
            return std::any_of(std::begin(kActions), std::end(kActions),
                               [&](const char* action) { return entry.startsWith(QLatin1String(action)); });
        });
        const QString named = key + u'=' + quotedInput(value);
        for (const QString& entry : std::as_const(added))
            QVERIFY2(entry.endsWith(u": "_qs + named), qPrintable(entry));
        if (value == u"abc" && std::find(std::begin(kConverted), std::end(kConverted), key) != std::end(kConverted))
            QVERIFY2(!added.isEmpty(), "no line names the value");
        if (!added.isEmpty())
            QCOMPARE(settingsShown(t), m_freshShown.value(mainState));
    }

    // The error-log lines of values the program cannot use, whole: the failure, the key and the
    // value as stored, a long value cut short as the error log quotes input.
    void refusedValuesAreNamed_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QStringList>("entries");  // the error log's under `proc`
        const QString load = QStringLiteral("frmmain.form_load");
        const QString options = QStringLiteral("frmOptions.Form_Load");
        const QString newplot = QStringLiteral("frmmain.newplot");
        const QString long100 = QString(100, u'7');
        const std::tuple<const char*, const char*, const char*, QString, QString, QStringList> rows[] = {
            {"not a truth value", "Settings", "AutoConnect", u"maybe"_qs, load, {u"Type mismatch: AutoConnect=maybe"_qs}},
            {"a width beyond a number of pixels", "Settings", "optionsWidth", u"1e300"_qs, options,
             {u"Overflow: optionsWidth=1e300"_qs}},
            {"a width beyond the pixels, held in single precision", "Settings", "MainWidth", u"99999999999"_qs, load,
             {u"Overflow: MainWidth=99999999999"_qs}},
            {"a width beyond any screen", "Settings", "MainWidth", u"999999"_qs, load,
             {u"Invalid property value: MainWidth=999999"_qs}},
            {"a list position beyond a whole number, at the load", "Settings", "Parity", u"-2147483649"_qs, options,
             {u"Type mismatch: Parity=-2147483649"_qs}},
            {"a list position beyond a whole number, at the new plot", "Settings", "Parity", u"-2147483649"_qs, newplot,
             {u"Overflow: Parity=-2147483649"_qs}},
            {"a maximum of points the plot's store cannot hold", "Settings", "DPNTS", u"1E+9"_qs, options,
             {u"Out of memory: DPNTS=1E+9"_qs}},
            {"a window state not a number", "Messages", "Min", u"abc"_qs, u"frmMsgs.Form_Load"_qs,
             {u"Type mismatch: Min=abc"_qs}},
            {"a long value", "Settings", "LogLeft", long100 + u'x', u"frmLog.Form_Load"_qs,
             {u"Type mismatch: LogLeft="_qs + QString(80, u'7') + u"... (21 more characters)"_qs}},
        };
        for (size_t r = 0; r < std::size(rows); ++r)
            if (int(r) % m_parts == m_part) {
                const auto& [name, section, key, value, proc, entries] = rows[r];
                QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key) << value << proc
                                    << entries;
            }
    }
    void refusedValuesAreNamed()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, proc);
        QFETCH(QStringList, entries);
        TestApp t([&](TestApp& a) {
            installStartupMacro(a);
            a.seedSettings().set(section, key, value);
        });
        startAndReadSet(t);
        openEveryWindow(t);
        QCOMPARE(t.errorLogEntries(proc), entries);
    }

public:
    int m_part = 0;
    int m_parts = 1;

private:
    // Beside the damaged item of each window's place, the good ones are taken; the damaged one
    // leaves its default with one error-log line of the window's load; and at exit the program
    // writes back the user's values.
    void goodKeysHonouredAndKept(TestApp& t, const QList<Opened>& opened, int item)
    {
        QHash<QString, QRect> expected;
        for (const Placed& w : kPlaced) {
            int twips[4];
            for (int i = 0; i < 4; ++i)
                twips[i] = i == item ? w.defaults[i] : kGood[i];
            const QRect place(twipsToPixels(twips[0]), twipsToPixels(twips[1]), twipsToPixels(twips[2]),
                              twipsToPixels(twips[3]));
            expected.insert(QLatin1String(w.name), place);
            const auto o = std::find_if(opened.begin(), opened.end(),
                                        [&](const Opened& o) { return !qstrcmp(o.name, w.name); });
            QVERIFY2(o != opened.end() && o->window, w.name);
            QCOMPARE(placeText(w.name, QRect(o->window->pos(), o->window->size())), placeText(w.name, place));
            QVERIFY2(t.errorLogLines(QLatin1String(w.proc)) == 1, w.proc);
        }
        // The user closes the player and ends the program.
        t->playerWindow().loaded()->close();
        QVERIFY(t->mainWindow().close());
        for (const Placed& w : kPlaced) {
            const QRect place = expected.value(QLatin1String(w.name));
            const int pixels[4] = {place.x(), place.y(), place.width(), place.height()};
            for (int i = 0; i < 4; ++i)
                QCOMPARE(QLatin1String(w.name) + u' ' +
                             t->settings().get(QLatin1String(w.section), QLatin1String(w.keys[i])),
                         QLatin1String(w.name) + u' ' + numText(pixelsToTwips(pixels[i])));
        }
    }

    QStringList m_keys;
    QHash<QString, Sizes> m_fresh;  // by the main window's stored state
    QHash<QString, QStringList> m_freshShown;    // settingsShown, likewise
    QHash<QString, QStringList> m_freshEntries;  // errorEntries, likewise
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstDamagedSettings t;
    QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--part"));
    if (at >= 0) {
        const QStringList part = args.value(at + 1).split(u'/');
        t.m_part = part.value(0).toInt();
        t.m_parts = std::max(1, part.value(1).toInt());
        args.remove(at, 2);
    }
    return QTest::qExec(&t, args);
}

#include "tst_damagedsettings.moc"
