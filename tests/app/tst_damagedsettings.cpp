// A settings file damaged by a hand edit, a disk fault or a copy from another screen never stops
// the program. The keys are those the program itself asks the store for while it starts, while
// each of its windows opens and while a named configuration set is read back, so that a key
// added later is tried without editing this test. Each key in turn holds a damaged value in
// every section: the program starts, its main window shows, and every window opens on the
// screen. Some 750 starts: the table runs split into parts, one process each (`--part i/n`:
// the values whose place in the list leaves i when divided by n).

#include "TestApp.h"
#include "app/MainWindow.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/ObjectEditor.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/PlayerWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QGuiApplication>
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

// The windows a user opens, each through the program's own command, in the order they open.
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
    PlayerWindow* player = t->playerWindow().loaded();
    return {{"log", &t->logWindow()},
            {"messages", &t->messages()},
            {"values", &t->valuesWindow()},
            {"options", &t->options()},
            {"player", player},
            {"object editor", &t->objectEditor()},
            {"macro editor", &t->macroEditor()}};
}

// A start as the program makes it, then a named configuration set read back with an object to
// take its value: the program's start, its settings' second reader.
void startAndReadSet(TestApp& t)
{
    t.startAndTick();
    t.run(QStringLiteral("!POBJ oLabel.L1=10,90,12,6,Label\r!GSET ") + kSet + u'\r');
}

struct Keys {
    std::set<QString> title;  // key names of the program's title store, any section
    std::set<QString> sets;   // key names of the configuration sets' store
};

// Every key the program asks for, gathered from a run that starts, reads a set and opens every
// window.
Keys gatherKeys()
{
    Keys keys;
    TestApp t([](TestApp& a) { a.keepSettingsAsked = true; });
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
    }

    void anyStoredValueStarts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        for (const QString& key : m_keys)
            for (size_t v = 0; v < std::size(kValues); ++v)
                if (int(v) % m_parts == m_part)
                    QTest::addRow("%s=%s", qPrintable(key), kValues[v].first) << key << kValues[v].second;
    }
    void anyStoredValueStarts()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestApp t([&](TestApp& a) {
            SettingsStore& s = a.seedSettings();
            for (const char* section : {"Settings", "Messages", "Values", "Buttons", "User"})
                s.set(QLatin1String(section), key, value);
            s.write(s.fileApp(), kSet, key, value);
        });
        startAndReadSet(t);
        QVERIFY(t->mainWindow().isVisible());
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        for (const Opened& o : openEveryWindow(t)) {
            QVERIFY2(o.window && o.window->isVisible(), o.name);
            const QRect at = o.window->geometry();
            QVERIFY2(at.intersects(desktop) && at.width() <= desktop.width() && at.height() <= desktop.height(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(o.name)).arg(at.x()).arg(at.y())
                                    .arg(at.width()).arg(at.height())));
        }
    }

public:
    int m_part = 0;
    int m_parts = 1;

private:
    QStringList m_keys;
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
