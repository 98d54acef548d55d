// The start-up road: entry, options load, main window load, the deferred tick and form_run,
// and when the main window appears.

#include "LinkFixture.h"
#include "TestApp.h"
#include "WholeRun.h"
#include "app/ProgramRun.h"
#include "core/RunError.h"
#include "interpreter/Interpreter.h"
#include "macro/MacroEngine.h"
#include "maceditor/MacroEditor.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/ReceivePump.h"
#include "app/MainWindow.h"
#include "plot/Plot.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "ui/options/OptionsDialog.h"
#include "ui/LogWindow.h"
#include "ui/Splash.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
const QString kSettings = QStringLiteral("Settings");

// A board on 127.0.0.1: records what it receives and, once connected, sends each line the
// given number of milliseconds after the connection was accepted.
class TimedBoard {
public:
    explicit TimedBoard(std::vector<std::pair<int, QByteArray>> lines) : m_lines(std::move(lines))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* peer = m_server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { received += peer->readAll(); });
            for (const auto& [ms, line] : m_lines)
                QTimer::singleShot(ms, peer, [peer, l = line] { peer->write(l); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received;

private:
    std::vector<std::pair<int, QByteArray>> m_lines;
    QTcpServer m_server;
};

// The stored settings of a program that connects at start-up and its start-up macro.
std::function<void(TestApp&)> autoConnectWith(const QByteArray& startupMacro)
{
    return [startupMacro](TestApp& s) {
        s.seedSettings().set(kSettings, QStringLiteral("AutoConnect"), QStringLiteral("True"));
        s.writeProgramFile(QStringLiteral("Macro/startup.twm"), startupMacro);
    };
}

// Start-up with the link set for the board and the connect waiting at most `waitSeconds`; the
// deferred tick runs here, once (its one-shot timer would run it again while the connect waits).
void startAndConnect(TestApp& t, const TimedBoard& board, double waitSeconds)
{
    t->start();
    tw::test::tcpOptions(t, board.port(), QString());
    t->link().tcp().waitSeconds = waitSeconds;
    t->mainWindow().Timer5->stop();
    t->mainWindow().Timer5_Timer();
    QVERIFY(tw::test::connected(t));
}

// Calls `seen` for each event of one type a widget receives.
class EventSpy : public QObject {
public:
    EventSpy(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

void runShow(App& app)
{
    KeywordTable table;
    registerWindowInstructions(app, table);
    const KeywordHandler* h = table.find(QStringLiteral("SHOW"));
    QVERIFY(h);
    Instruction ins{QStringLiteral("!SHOW\r"), QStringLiteral("SHOW"), QString()};
    (*h)(ins);
    QCOMPARE(ins.after, AfterHandler::Finish);
}
}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreQueuesStartupMacro()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        // The load ran to its end and waits for its tick.
        QVERIFY(m.isLoaded());
        QCOMPARE(t->splash().frmSplash().lblStat->text(), QStringLiteral("Getting Settings"));
        QVERIFY(!t->splash().frmSplash().isVisible());
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(t->pump().Timer3->interval(), 5);
        QVERIFY(m.Timer5->isActive());
        QVERIFY(m.Timer5->isSingleShot());
        QCOMPARE(m.Timer5->interval(), 1000);
        QVERIFY(t->rawdatain().isEmpty());
        QVERIFY(!m.isVisible());

        m.Timer5_Timer();
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!MACR STARTUP\r"));
        QCOMPARE(t->state().CurrentMacroFile, QStringLiteral("STARTUP"));
        QVERIFY(!m.isChecked(QStringLiteral("mnuAutoConnect")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuConnect")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuPlotData")));
        QVERIFY(!t->splash().statusLoaded());
        QVERIFY(!m.Timer5->isActive());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 0);
    }

    void loadSetsItsValues()
    {
        TestApp t([](TestApp& s) {
            s.seedSettings().set(kSettings, QStringLiteral("startupmac2"), QStringLiteral("Lab.twm"));
            s.seedSettings().set(QStringLiteral("Buttons"), QStringLiteral("Cap4"), QStringLiteral("Pump on"));
        });
        t->start();
        MainWindow& m = t->mainWindow();
        const ProgramState& st = t->state();
        QCOMPARE(st.DocPath, t.documentsDir() + QStringLiteral("Meridel/"));
        QCOMPARE(m.menuItem(QStringLiteral("mnuDefStartupmac"))->text(), QStringLiteral("Select Start-Up macro (Lab.twm)"));
        QCOMPARE(t->options().txtSUMacro->text(), QStringLiteral("Lab.twm"));
        QCOMPARE(OptionsDialog::value(t->options().chkUseStartup), 1);
        QCOMPARE(m.CommonDialog1.FileName, t.programDir() + QStringLiteral("Data/Untitled.plt"));
        QCOMPARE(m.CommonDialog2.FileName, t.programDir() + QStringLiteral("Macro/Untitled.twm"));
        QStringList a, tm;
        for (int i = 0; i < m.cboASpans->count(); ++i)
            a << m.cboASpans->itemText(i);
        for (int i = 0; i < m.cboTSpans->count(); ++i)
            tm << m.cboTSpans->itemText(i);
        QCOMPARE(a, QStringList({"0,5", "0,25", "0,100", "0,250", "0,1000", "0,5000", "-50,50", "-100,100", "-500,500"}));
        QCOMPARE(tm, QStringList({"0,1", "0,10", "0,30", "0,60", "0,100", "0,120"}));
        for (int i = 0; i <= 12; ++i)
            QCOMPARE(m.mnuMacButtonRun(i)->text(), t->options().cmdMacButton[size_t(i)]->text());
        QCOMPARE(m.mnuMacButtonRun(4)->text(), QStringLiteral("Pump on"));
        QCOMPARE(t->plot().flushPercent, 25.0);
        QCOMPARE(st.ValueMask, QStringLiteral("0.0"));
        QCOMPARE(st.lastClickX, 255.0);
        QCOMPARE(t->plot().axis.XAxisLabel, QStringLiteral("Seconds"));
        QCOMPARE(t->plot().axis.TimeDivisor, 1.0);
        // The "Macro" panel follows the start-up box.
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("S"));
    }

    void queuedLine_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("startup");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QString>("current");
        QTest::newRow("parameters") << "1,2" << "" << "" << "!MACR STARTUP,1,2\r" << "STARTUP";
        QTest::newRow("brackets") << "" << "my(1).twm" << "" << "!MACR MY*1%\r" << "MY(1)";
        QTest::newRow("mixed-case ending") << "" << "Demo.TwM" << "" << "!MACR DEMO\r" << "DEMO";
        QTest::newRow("older ending") << "" << "old.Txt" << "" << "!MACR OLD\r" << "OLD";
        QTest::newRow("brackets in parameters") << "(a),b" << "" << "" << "!MACR STARTUP,*a%,b\r" << "STARTUP";
        QTest::newRow("switched off") << "1,2" << "" << "False" << "" << "";
        QTest::newRow("switched off by number") << "" << "" << "0" << "" << "";
    }

    void queuedLine()
    {
        QFETCH(QString, params);
        QFETCH(QString, macro);
        QFETCH(QString, startup);
        QFETCH(QString, queued);
        QFETCH(QString, current);
        TestApp t([&](TestApp& s) {
            SettingsStore& st = s.seedSettings();
            if (!params.isEmpty())
                st.set(kSettings, QStringLiteral("startupparams"), params);
            if (!macro.isEmpty())
                st.set(kSettings, QStringLiteral("startupmac2"), macro);
            if (!startup.isEmpty())
                st.set(kSettings, QStringLiteral("Startup"), startup);
        });
        t.startAndTick();
        QCOMPARE(t->rawdatain().text(), queued);
        QCOMPARE(t->state().CurrentMacroFile, current);
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("cmd");  // "<prog>" stands for the program folder
        QTest::addColumn<QString>("queued");
        QTest::newRow("macro in the Macro folder") << "<prog>Macro/demo.twm" << "!MACR DEMO.TWM\r";
        QTest::newRow("Macro folder in other case") << "<prog>macro/Demo.TWM" << "!MACR DEMO.TWM\r";
        QTest::newRow("macro elsewhere") << "/data/run/Other.twm" << "!MACR /DATA/RUN/OTHER.TWM\r";
        QTest::newRow("older macro with brackets") << "<prog>Macro/a(1).txt" << "!MACR A*1%.TXT\r";
        QTest::newRow("no known file kind") << "notes.doc" << "";
        QTest::newRow("plot file") << "<prog>Data/run.plt" << "";
        QTest::newRow("plot file named with a macro ending inside") << "<prog>Data/evil.twm.plt" << "";
    }

    void commandLine()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, queued);
        TestApp t([&](TestApp& s) {
            s.commandLine = QString(cmd).replace(QStringLiteral("<prog>"), s.programDir());
            s.seedSettings().set(kSettings, QStringLiteral("startupparams"), QStringLiteral("7"));
        });
        t.startAndTick();
        QCOMPARE(t->rawdatain().text(), queued);
        QCOMPARE(QGuiApplication::clipboard()->text(), t->commandLine());
        if (cmd.endsWith(QLatin1String(".plt")))
            QCOMPARE(t->mainWindow().CommonDialog1.FileName, t->commandLine());
    }

    // What the start-up run queues, decided without a program instance. The program folder is
    // "/opt/tw/"; an invalid buffer or current-macro value means "left as it is".
    void startupQueueDecision_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("useStartup");
        QTest::addColumn<QString>("startupMacro");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QVariant>("buffer");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<bool>("openPlot");
        const QVariant kept;
        auto text = [](const char* s) { return QVariant(QString::fromLatin1(s)); };
        QTest::newRow("nothing to run") << "" << false << "startup.twm" << "1" << "1,2\r" << kept << "" << kept << false;
        QTest::newRow("start-up macro, brackets in name and parameters")
            << "" << true << "Demo(2).twm" << "(a),7" << "x\r" << text("!MACR DEMO*2%,*a%,7\r") << "DEMO*2%"
            << text("DEMO(2)") << false;
        QTest::newRow("start-up macro, both endings cut")
            << "" << true << "run.txt.TWM" << "" << "" << text("!MACR RUN\r") << "RUN" << text("RUN") << false;
        QTest::newRow("start-up macro, an ending inside the name kept")
            << "" << true << "my.twm.bak" << "" << "" << text("!MACR MY.TWM.BAK\r") << "MY.TWM.BAK"
            << text("MY.TWM.BAK") << false;
        QTest::newRow("macro in the Macro folder")
            << "/opt/tw/Macro/demo(1).twm" << false << "" << "" << "5\r" << text("!MACR DEMO*1%.TWM\r")
            << "DEMO*1%.TWM" << kept << false;
        QTest::newRow("Macro folder in the Windows spelling")
            << "/opt/tw\\macro\\Demo.txt" << false << "" << "" << "" << text("!MACR DEMO.TXT\r") << "DEMO.TXT"
            << kept << false;
        QTest::newRow("macro elsewhere keeps its folder")
            << "/data/Other.TWM" << false << "" << "" << "" << text("!MACR /DATA/OTHER.TWM\r") << "/DATA/OTHER.TWM"
            << kept << false;
        QTest::newRow("a command line wins over the start-up macro; pending brackets replaced")
            << "notes.doc" << true << "startup.twm" << "1" << "a(1)\r" << text("a*1%\r") << "" << kept << false;
        QTest::newRow("plot file") << "/opt/tw/Data/run.Plt" << false << "" << "" << "" << text("") << "" << kept << true;
        // The kind is the name's ending alone: a macro ending inside the name makes no macro,
        // nor a plot ending inside a macro's name a plot.
        QTest::newRow("plot file named with a macro ending inside")
            << "/d/x.twm.plt" << false << "" << "" << "" << text("") << "" << kept << true;
        QTest::newRow("plot file named with an older macro ending inside")
            << "/d/x.TXT.plt" << false << "" << "" << "" << text("") << "" << kept << true;
        QTest::newRow("macro named with a plot ending inside")
            << "/d/x.plt.twm" << false << "" << "" << "" << text("!MACR /D/X.PLT.TWM\r") << "/D/X.PLT.TWM" << kept
            << false;
    }

    void startupQueueDecision()
    {
        QFETCH(QString, cmd);
        QFETCH(bool, useStartup);
        QFETCH(QString, startupMacro);
        QFETCH(QString, params);
        QFETCH(QString, pending);
        QFETCH(QVariant, buffer);
        QFETCH(QString, macro);
        QFETCH(QVariant, current);
        QFETCH(bool, openPlot);
        const StartupQueue q =
            startupQueue({cmd, QStringLiteral("/opt/tw/"), useStartup, startupMacro, params, pending});
        QCOMPARE(q.buffer.has_value(), buffer.isValid());
        if (q.buffer)
            QCOMPARE(*q.buffer, buffer.toString());
        QCOMPARE(q.macro, macro);
        QCOMPARE(q.currentMacroFile.has_value(), current.isValid());
        if (q.currentMacroFile)
            QCOMPARE(*q.currentMacroFile, current.toString());
        QCOMPARE(q.openPlot, openPlot);
    }

    void unreadableAutoConnect()
    {
        TestApp t([](TestApp& s) {
            s.seedSettings().set(kSettings, QStringLiteral("AutoConnect"), QStringLiteral("maybe"));
            s.seedSettings().set(kSettings, QStringLiteral("Startup"), QStringLiteral("-1"));
        });
        t.startAndTick();
        MainWindow& m = t->mainWindow();
        QVERIFY(!m.isChecked(QStringLiteral("mnuAutoConnect")));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 1);
        // The load went on: the next key was read and the start-up macro queued.
        QVERIFY(m.isChecked(QStringLiteral("mnuUseStartup")));
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!MACR STARTUP\r"));
        QVERIFY(!m.tbToolBar->isVisibleTo(&m));
    }

    void autoConnectKeepsQueuedLine()
    {
        TestApp t([](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("AutoConnect"), QStringLiteral("True")); });
        t.startAndTick();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuAutoConnect")));
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!MACR STARTUP\r"));
    }

    // A board that answers the connect only after a while: the start-up macro, queued before
    // the automatic connect, runs once, after it, and its set-up line reaches the board once.
    void autoConnectRunsStartupMacroOnce()
    {
        // The pump ticks many times over while the connect waits this long.
        TimedBoard board({{1000, "Ready\r"}});
        TestApp t(autoConnectWith("INIT:\r\n!SEND SETUP\r\nENDMAC\r\n"));
        startAndConnect(t, board, 5);
        QTRY_VERIFY(board.received.contains("SETUP"));
        QTest::qWait(100);  // a second run would have sent by now
        QCOMPARE(board.received.count("SETUP"), 1);
        t->link().mnuConnect_Click();
    }

    // A board that builds its panel as soon as it is connected: what it sends while the
    // automatic connect waits, and after, runs once each, in order, after the start-up macro,
    // which runs once.
    void autoConnectKeepsWhatTheBoardSends()
    {
        TimedBoard board({{500, "!XONE\r"}, {3500, "!XTWO\r"}, {9500, "!XTRE\r"}});
        TestApp t(autoConnectWith("INIT:\r\n!SEND SETUP\r\n!XMAC\r\nENDMAC\r\n"));
        startAndConnect(t, board, 10);  // the connect's own wait
        const QStringList all{u"XMAC"_qs, u"XONE"_qs, u"XTWO"_qs, u"XTRE"_qs};
        QTRY_COMPARE_WITH_TIMEOUT(t.unknownKeywordsRun(), all, 15000);
        QTest::qWait(100);  // a second run of any of them would have come by now
        QCOMPARE(t.unknownKeywordsRun(), all);
        QCOMPARE(board.received.count("SETUP"), 1);
        t->link().mnuConnect_Click();
    }

    // What the board sent while the automatic connect waited is put back behind the start-up
    // line as the board's: flow control throws it away, and not the start-up line. The queue
    // size is below the board's 6 characters (only the board's text counts against it).
    void autoConnectKeepsTheBoardsTextTheBoards()
    {
        TimedBoard board({{300, "!XONE\r"}});
        TestApp t(autoConnectWith("INIT:\r\n!XMAC\r\nENDMAC\r\n"));
        startAndConnect(t, board, 10);
        QCOMPARE(t->rawdatain().text(), u"!MACR STARTUP\r!XONE\r"_qs);
        t.check(QStringLiteral("mnuPlotData"), false);
        QVERIFY(t->options().chkDTR->isChecked());
        t->options().txtBuffer->setText(QStringLiteral("5"));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XMAC"_qs});
        t->link().mnuConnect_Click();
    }

    // What the board sent while the automatic connect waited stays the board's text: a line it
    // left unfinished is dropped when the link closes, as any other.
    void autoConnectCutLineDroppedAtClose()
    {
        TimedBoard board({{0, "!XONE\r12,3"}});
        TestApp t([](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("AutoConnect"), QStringLiteral("True")); });
        startAndConnect(t, board, 5);
        QVERIFY(t->rawdatain().text().endsWith(u"!XONE\r12,3"_qs));
        t->link().mnuConnect_Click();
        QVERIFY(!tw::test::connected(t));
        QVERIFY(t->rawdatain().text().endsWith(u"!XONE\r"_qs));
        QCOMPARE(t.errorLogLines(u"frmOptions sckClient_Close"_qs), 1);
    }

    void formRunReplacesPendingText()
    {
        TestApp t;
        t->start();
        t->rawdatain().setText(QStringLiteral("1,2,3\r"));
        t->mainWindow().Timer5_Timer();
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!MACR STARTUP\r"));
    }

    void menusAndToolbarHiddenAtStart()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        for (const char* top : {"mnuFile", "mnuMacros", "mnuLogging", "mnuPlot", "mnuAxis", "mnuView", "mnuHelp",
                                "mnuMacButtons"})
            QVERIFY2(!m.menuItem(QLatin1String(top))->isVisible(), top);
        QVERIFY(!m.menuBar()->isVisibleTo(&m));
        QVERIFY(!m.isChecked(QStringLiteral("mnuShowMenu")));
        QVERIFY(m.tbToolBar->isHidden());
        QVERIFY(m.isChecked(QStringLiteral("mnuShowTool")));

        m.menuItem(QStringLiteral("mnuShowMenu"))->trigger();
        QStringList shown;
        for (QAction* a : m.menuBar()->actions())
            if (a->isVisible())
                shown << a->objectName();
        QCOMPARE(shown, QStringList({"mnuFile", "mnuMacros", "mnuLogging", "mnuPlot", "mnuAxis", "mnuView", "mnuHelp"}));
        QVERIFY(m.isChecked(QStringLiteral("mnuShowMenu")));
        QVERIFY(m.menuBar()->isVisibleTo(&m));
        m.menuItem(QStringLiteral("mnuShowMenu"))->trigger();
        QVERIFY(!m.menuItem(QStringLiteral("mnuFile"))->isVisible());
        QVERIFY(!m.isChecked(QStringLiteral("mnuShowMenu")));
    }

    void shiftRightClickBringsToolbarAndLog()
    {
        TestApp t;
        t.startAndTick();  // no start-up macro in the test folder: the window is shown
        MainWindow& m = t->mainWindow();
        QVERIFY(m.tbToolBar->isHidden());
        m.formResize();  // as the first tick after the window appeared
        // The window's own surface: the band above the plot page (the pages and the object area
        // take their clicks themselves).
        const QPoint bare = m.plotArea()->mapTo(&m, QPoint(m.plotArea()->width() / 2, 5));
        QCOMPARE(m.childAt(bare), m.plotArea());
        QTest::mouseClick(&m, Qt::RightButton, Qt::NoModifier, bare);
        QVERIFY(m.tbToolBar->isHidden());
        QTest::mouseClick(&m, Qt::LeftButton, Qt::ShiftModifier, bare);
        QVERIFY(m.tbToolBar->isHidden());
        QTest::mouseClick(&m, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, bare);
        QVERIFY(m.tbToolBar->isHidden());
        QTest::mouseClick(&m, Qt::RightButton, Qt::ShiftModifier, bare);
        QVERIFY(!m.tbToolBar->isHidden());
        QVERIFY(t->logWindow().isVisible());
        QVERIFY(m.isChecked(QStringLiteral("mnuShowTool")));  // the mark is not changed
        // A release on the plot page is the page's, not the window's.
        m.tbToolBar->hide();
        t->logWindow().hide();
        PictureBox* page = t->plot().PicData;
        const QPoint onPage = page->mapTo(&m, QPoint(page->width() / 2, page->height() / 2));
        QCOMPARE(m.childAt(onPage), page);
        QTest::mouseClick(&m, Qt::RightButton, Qt::ShiftModifier, onPage);
        QVERIFY(m.tbToolBar->isHidden());
    }

    void windowAppears_data()
    {
        QTest::addColumn<QString>("file");      // start-up macro file placed in the Macro folder
        QTest::addColumn<QString>("startup");   // stored "Startup"
        QTest::addColumn<QString>("cmd");       // command line
        QTest::addColumn<bool>("shownAtTick");  // shown without SHOW
        QTest::newRow("macro present") << "startup.twm" << "" << "" << false;
        QTest::newRow("macro present, other case") << "STARTUP.TWM" << "" << "" << false;
        QTest::newRow("older macro present") << "Startup.txt" << "" << "" << false;
        QTest::newRow("macro missing") << "" << "" << "" << true;
        QTest::newRow("macro switched off") << "startup.twm" << "False" << "" << true;
        QTest::newRow("command-line macro present") << "demo.twm" << "" << "<prog>Macro/demo.twm" << false;
        QTest::newRow("command-line macro missing") << "startup.twm" << "" << "<prog>Macro/nothere.twm" << true;
        QTest::newRow("command-line plot") << "startup.twm" << "" << "<prog>Data/a.plt" << true;
    }

    // The start-up macro that ships with the program runs through the real runner: its INIT
    // section's "!SHOW" brings the window up on the first pass.
    void shippedStartupMacroShowsTheWindow()
    {
        const QString shipped = QFINDTESTDATA("../../resources/Macro/startup.twm");
        QVERIFY(!shipped.isEmpty());
        TestApp t([&](TestApp& s) { s.writeProgramFile(QStringLiteral("Macro/startup.twm"), TestApp::readFile(shipped)); });
        t->start();
        t->mainWindow().Timer5_Timer();
        QVERIFY(!t->mainWindow().isVisible());
        t.drain();
        QVERIFY(t->mainWindow().isVisible());
        QVERIFY(!t->splash().isLoaded(QStringLiteral("frmMsplash")));
        QCOMPARE(t->rawdatain().indexOf(u'\r'), -1);
    }

    void windowAppears()
    {
        QFETCH(QString, file);
        QFETCH(QString, startup);
        QFETCH(QString, cmd);
        QFETCH(bool, shownAtTick);
        TestApp t([&](TestApp& s) {
            if (!file.isEmpty())
                s.writeProgramFile(QStringLiteral("Macro/") + file, "INIT:\r\n!SHOW\r\nENDMAC\r\n");
            if (!startup.isEmpty())
                s.seedSettings().set(kSettings, QStringLiteral("Startup"), startup);
            s.commandLine = QString(cmd).replace(QStringLiteral("<prog>"), s.programDir());
        });
        t->start();
        QVERIFY(t->splash().isLoaded(QStringLiteral("frmMsplash")));
        QVERIFY(t->splash().editionSplash()->isVisible());
        QVERIFY(!t->mainWindow().isVisible());
        t->mainWindow().Timer5_Timer();
        QCOMPARE(t->mainWindow().isVisible(), shownAtTick);
        QCOMPARE(t->splash().isLoaded(QStringLiteral("frmMsplash")), !shownAtTick);
        if (!shownAtTick) {
            // The queued "!MACR" line puts the INIT section in front of the buffer.
            t.drain();
            QVERIFY(t->mainWindow().isVisible());
            QVERIFY(!t->splash().isLoaded(QStringLiteral("frmMsplash")));
        }
    }

    // Once the start-up macro has stopped running (ended, failed, or its routine never found),
    // the main window shows and the splash goes, as "SHOW" would do it, when no "SHOW" has shown
    // it; a macro that runs "SHOW" is shown by it, and no earlier. The start runs on its own
    // timers here, as in the program.
    void windowShowsAfterTheStartupMacro_data()
    {
        QTest::addColumn<QString>("name");       // stored "startupmac2"; empty: none stored
        QTest::addColumn<QString>("file");       // the macro file in the Macro folder
        QTest::addColumn<QByteArray>("macro");   // its text
        QTest::addColumn<bool>("errorStop");     // "Stop plot on errors"
        QTest::addColumn<QStringList>("before");  // the marker lines run when the window first shows
        QTest::addColumn<QString>("waiting");     // the lines still waiting then
        QTest::addColumn<QStringList>("all");     // the marker lines run in the end
        QTest::addColumn<bool>("shown");         // the window shown in the end
        const QByteArray shipped = TestApp::readFile(QFINDTESTDATA("../../resources/Macro/startup.twm"));
        QVERIFY(!shipped.isEmpty());
        const QStringList none;
        QTest::newRow("routine missing") << "startup.nosuch" << "startup.twm" << QByteArray("INIT:\r\n!XONE\r\nENDMAC\r\n")
                                         << false << none << "" << none << true;
        QTest::newRow("macro without SHOW") << "mine.go" << "mine.twm" << QByteArray("GO:\r\n!NEWP\r\n!XONE\r\nENDMAC\r\n")
                                            << false << QStringList{"XONE"} << "" << QStringList{"XONE"} << true;
        QTest::newRow("macro whose lines fail")
            << "" << "startup.twm" << QByteArray("INIT:\r\n!XONE\r\n!FORP a,b,!XTWO\r\n!MATH\r\n!XTRE\r\nENDMAC\r\n")
            << false << QStringList{"XONE", "XTRE"} << "" << QStringList{"XONE", "XTRE"} << true;
        QTest::newRow("a failing line ends it (stop on errors)")
            << "" << "startup.twm" << QByteArray("INIT:\r\n!XONE\r\n!FORP a,b,!XTWO\r\n!XTRE\r\nENDMAC\r\n") << true
            << QStringList{"XONE"} << "" << QStringList{"XONE"} << true;
        QTest::newRow("macro runs SHOW") << "" << "startup.twm" << QByteArray("INIT:\r\n!SHOW\r\n!XONE\r\nENDMAC\r\n")
                                         << false << none << "!XONE\r" << QStringList{"XONE"} << true;
        QTest::newRow("macro shows, then hides") << "" << "startup.twm"
                                                 << QByteArray("INIT:\r\n!SHOW\r\n!HIDE\r\n!XONE\r\nENDMAC\r\n") << false
                                                 << none << "!HIDE\r!XONE\r" << QStringList{"XONE"} << false;
        QTest::newRow("SHOW last, after a wait, in a routine it calls")
            << "" << "startup.twm"
            << QByteArray("INIT:\r\n!XONE\r\n!MACR .LAST\r\nENDMAC\r\nLAST:\r\n!XTWO\r\n!DLAY 0.3\r\n!XTRE\r\n!SHOW\r\nENDMAC\r\n")
            << false << QStringList{"XONE", "XTWO", "XTRE"} << "" << QStringList{"XONE", "XTWO", "XTRE"} << true;
        QTest::newRow("shipped start-up macro")
            << "" << "startup.twm" << shipped << false << none << "!MENU ON\r" << none << true;
    }
    void windowShowsAfterTheStartupMacro()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QByteArray, macro);
        QFETCH(bool, errorStop);
        QFETCH(QStringList, before);
        QFETCH(QString, waiting);
        QFETCH(QStringList, all);
        QFETCH(bool, shown);
        TestApp t([&](TestApp& s) {
            s.writeProgramFile(QStringLiteral("Macro/") + file, macro);
            if (!name.isEmpty())
                s.seedSettings().set(kSettings, QStringLiteral("startupmac2"), name);
        });
        MainWindow& m = t->mainWindow();
        // What had run, and whether the splash was still up, when the window first showed.
        int shows = 0;
        QStringList runAtShow;
        QString waitingAtShow;
        bool splashAtShow = true;
        EventSpy spy(&m, QEvent::Show, [&] {
            if (shows++ == 0) {
                runAtShow = t.unknownKeywordsRun();
                waitingAtShow = t->rawdatain().text();
                splashAtShow = t->splash().isLoaded(QStringLiteral("frmMsplash"));
            }
        });
        t->start();
        t.check(QStringLiteral("mnuErrorStop"), errorStop);
        QVERIFY(!m.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shows > 0, 20000);
        QCOMPARE(runAtShow, before);
        QCOMPARE(waitingAtShow, waiting);
        QVERIFY(!splashAtShow);
        // The macro's end, and what the program does after it.
        QTRY_VERIFY_WITH_TIMEOUT(t->rawdatain().isEmpty() && !t->interpreter().passRunning(), 20000);
        QCOMPARE(t.unknownKeywordsRun(), all);
        QCOMPARE(m.isVisible(), shown);
        QCOMPARE(shows, 1);
        QVERIFY(!t->splash().isLoaded(QStringLiteral("frmMsplash")));
        if (QTest::currentDataTag() == QByteArrayLiteral("routine missing"))
            QCOMPARE(t.logLines().filter(QStringLiteral("Macro routine NOSUCHnot found in ")).size(), 1);
        if (errorStop)
            QCOMPARE(t.messageBoxes, QStringList{QStringLiteral("An error occured.  Please review the logs")});
    }

    // The board's text does not hold the window back: once the start-up macro has run, a line
    // the board has not finished yet waits behind it, and the window shows all the same.
    void windowShowsWhileTheBoardsLineWaits()
    {
        TimedBoard board({{0, "!XDEV\r12,3"}});
        TestApp t(autoConnectWith("INIT:\r\n!XONE\r\nENDMAC\r\n"));
        startAndConnect(t, board, 5);
        QTRY_VERIFY_WITH_TIMEOUT(t->mainWindow().isVisible(), 20000);
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"XONE", "XDEV"}));
        QVERIFY(t->rawdatain().text().endsWith(u"12,3"_qs));
        t->link().mnuConnect_Click();
    }

    // A routine whose last line lets events run is still running while it does, even when a
    // board's line runs meanwhile and leaves the buffer without the routine's text: the window
    // shows once the wait is over, not inside it.
    void windowWaitsForTheRoutinesLastLine()
    {
        TestApp t([](TestApp& s) {
            s.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n!XONE\r\n!DLAY 2.5\r\nENDMAC\r\n");
        });
        MainWindow& m = t->mainWindow();
        int loopLevelAtShow = -1;
        QStringList runAtShow;
        EventSpy spy(&m, QEvent::Show, [&] {
            if (loopLevelAtShow < 0) {
                loopLevelAtShow = QThread::currentThread()->loopLevel();
                runAtShow = t.unknownKeywordsRun();
            }
        });
        // The board's line arrives once the wait has begun; the watchdog's pump runs it inside
        // the wait.
        QTimer board;
        bool sent = false;
        QObject::connect(&board, &QTimer::timeout, [&] {
            if (!sent && t.unknownKeywordsRun().contains(QStringLiteral("XONE"))) {
                sent = true;
                t->rawdatain().appendFromDevice(QStringLiteral("!XDEV\r"));
            }
        });
        board.start(10);
        const int baseLevel = QThread::currentThread()->loopLevel();
        t->start();
        QTRY_VERIFY_WITH_TIMEOUT(loopLevelAtShow >= 0, 20000);
        QCOMPARE(runAtShow, (QStringList{"XONE", "XDEV"}));
        QCOMPARE(loopLevelAtShow, baseLevel);
    }

    // Whatever the queue size, the start ends with the main window shown: a stored size the
    // program cannot use leaves the default, and a size the start-up macro sets itself, however
    // small, does not throw the macro's own lines away (flow control is on, plotting off).
    void windowAppearsWhateverTheQueueSize_data()
    {
        QTest::addColumn<QString>("stored");  // "Queue"; empty: none stored
        QTest::addColumn<QString>("set");     // what the macro's first line sets; empty: none
        QTest::addColumn<QString>("queue");   // the queue size box at the end
        QTest::newRow("stored, not a number") << "abc" << "" << "3000";
        QTest::newRow("stored, below the start-up line") << "12" << "" << "3000";
        QTest::newRow("stored, 310 digits") << QString(u'1' + QString(309, u'0')) << "" << "3000";
        QTest::newRow("set by the macro, 1") << "" << "1" << "1";
        QTest::newRow("set by the macro, 5") << "" << "5" << "5";
    }
    void windowAppearsWhateverTheQueueSize()
    {
        QFETCH(QString, stored);
        QFETCH(QString, set);
        QFETCH(QString, queue);
        TestApp t([&](TestApp& s) {
            const QByteArray first = set.isEmpty() ? QByteArray() : "!QSIZ " + set.toLatin1() + "\r\n";
            s.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n" + first + "!MENU ON\r\n!SHOW\r\nENDMAC\r\n");
            if (!stored.isEmpty())
                s.seedSettings().set(kSettings, QStringLiteral("Queue"), stored);
        });
        t.startAndTick();
        QVERIFY(t->options().chkDTR->isChecked());
        t.drain();
        QVERIFY(t->mainWindow().isVisible());
        QCOMPARE(t->options().txtBuffer->text(), queue);
    }

    // The start-up macro's stored name and parameters are data: a line break in them is kept
    // out of the "!MACR" line the start queues (the error log says so), and no line of theirs runs.
    void startupValuesAreData_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        const std::pair<const char*, const char*> breaks[] = {{"CR", "\r"}, {"CR LF", "\r\n"}, {"LF", "\n"}};
        for (const auto& [name, brk] : breaks) {
            QTest::addRow("parameters, %s", name)
                << "startupparams" << u"7"_qs + QLatin1String(brk) + u"!ZZAA x"_qs << "!MACR STARTUP,7!ZZAA x\r";
            QTest::addRow("name, %s", name)
                << "startupmac2" << u"startup"_qs + QLatin1String(brk) + u"!ZZAA x"_qs << "!MACR STARTUP!ZZAA X\r";
        }
    }
    void startupValuesAreData()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, line);
        TestApp t([&](TestApp& s) {
            s.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n!SHOW\r\nENDMAC\r\n");
            s.seedSettings().set(kSettings, key, value);
        });
        t.startAndTick();
        QCOMPARE(t->rawdatain().text(), line);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 1);
        t.drain();
        QVERIFY(t.unknownKeywordsRun().isEmpty());
    }

    // A stored value the load refuses is named in the error log: its key and its value as
    // stored, a long one cut short as the log quotes input (line breaks left out).
    void refusedValueIsNamed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");
        QTest::newRow("brackets in brackets") << "startupparams" << "((( )))"
                                              << "Invalid property value: startupparams=((( )))";
        QTest::newRow("a line break in the name") << "startupmac2" << "m.twm\r\n!ZZAA x"
                                                  << "Invalid property value: startupmac2=m.twm!ZZAA x";
        const int deep = 50000;
        QTest::newRow("100 KB") << "startupparams" << u"("_qs.repeated(deep) + u"1"_qs + u")"_qs.repeated(deep)
                                << u"Invalid property value: startupparams="_qs + u"("_qs.repeated(80) +
                                       u"... (99921 more characters)"_qs;
    }
    void refusedValueIsNamed()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, entry);
        TestApp t([&](TestApp& s) { s.seedSettings().set(kSettings, key, value); });
        t.startAndTick();
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.form_load")), QStringList{entry});
    }

    // Start-up parameters of 300 KB, square brackets 50,000 deep, each level adding one to the
    // level inside: the start queues them as stored, and the macro gets the number they work
    // out to.
    void deeplyNestedParameters()
    {
        const int deep = 50000;
        const QString params = u"["_qs.repeated(deep) + u"[%m1 = 4]"_qs + u" + 1]"_qs.repeated(deep);
        TestApp t([&](TestApp& s) {
            s.writeProgramFile(QStringLiteral("Macro/m.twm"), "INIT:\r\n!SHOW\r\nENDMAC\r\n");
            SettingsStore& st = s.seedSettings();
            st.set(kSettings, QStringLiteral("startupmac2"), QStringLiteral("m.twm"));
            st.set(kSettings, QStringLiteral("startupparams"), params);
        });
        t.startAndTick();
        QCOMPARE(t->rawdatain().text(), u"!MACR M,"_qs + params + u'\r');
        t.drain();
        QVERIFY(t->mainWindow().isVisible());
        QCOMPARE(t->macro().vars().MacVars[0], QString::number(4 + deep));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 0);
    }

    // No stored value runs a line of its own on a road that expands the line it goes into,
    // however the break is hidden: the start-up parameters through "!MACS", the menu and a new
    // plot's default macro, the start-up macro's name through "!MACS" and the menu, and a
    // "[User]" value that "(GREG)" expands into a board's line. A form that one removal of
    // "(CR)" leaves whole (at any depth: one nested 50,000 deep takes no longer to clean), that
    // the expansion makes of brackets within brackets, or that cutting the name's endings out
    // makes, would run "!SREG" (which writes the settings) and "!ZZAA".
    // Nor does a value join the board's next line to its own: a "(;)" at its end, however
    // nested, would make "!ZZAB" part of the value's line. (The start's own line carries
    // brackets as "*" and "%": startupValuesAreData covers it.)
    void storedValueNeverRuns_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        struct Road {
            const char* road;
            const char* section;
            const char* key;
        };
        const Road roads[] = {{"!MACS", "Settings", "startupparams"}, {"menu", "Settings", "startupparams"},
                              {"new plot", "Settings", "startupparams"}, {"GREG", "User", "key"},
                              {"!MACS", "Settings", "startupmac2"},    {"menu", "Settings", "startupmac2"}};
        // A marker nested 50,000 deep: 200 KB.
        const int deep = 50000;
        const QString nested = u"(C"_qs.repeated(deep) + u"(CR)"_qs + u"R)"_qs.repeated(deep);
        for (const auto& [road, section, key] : roads) {
            for (const char* form : {"((CR)CR)", "(C(CR)R)", "((cr)cr)", "(C(R))", "((C)R)", "(C.txtR)", "(C.TWMR)",
                                     "(C.T.twmXTR)", "(;)", "((;);)", "(;(CR))", "(;.txt)", "(;"})
                QTest::addRow("%s, %s, %s", road, key, form) << road << section << key << form;
            QTest::addRow("%s, %s, nested %d deep", road, key, deep) << road << section << key << nested;
        }
    }
    void storedValueNeverRuns()
    {
        QFETCH(QString, road);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, form);
        const QString value = u"1"_qs + form + u"!SREG pwned,1"_qs + form + u"!ZZAA x"_qs + form;
        TestApp t([&](TestApp& s) {
            s.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n!SHOW\r\nENDMAC\r\n");
            s.seedSettings().set(section, key, value);
        });
        t.startAndTick();
        t.drain();
        if (road == u"!MACS")
            t.queue(QStringLiteral("!MACS\r"));
        else if (road == u"menu")
            t->macro().mnuRunSU_Click();
        else if (road == u"new plot") {
            t.check(QStringLiteral("mnuNewPStartup"));
            t.queue(QStringLiteral("!NEWP\r"));
        } else if (road == u"GREG")
            t.queue(QStringLiteral("(GREG;key;none)\r"));
        t.drain();
        t.queue(QStringLiteral("!ZZAB next\r"));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZAB"_qs});
        QVERIFY(!t->settings().contains(SettingsStore::titleApp(), QStringLiteral("User"), QStringLiteral("pwned")));
    }

    // The start-up macro's name passes the load's cleaning as a plain pair of brackets; cutting
    // its endings out can make a marker of it: the line queued by "Run Start-up Macro" holds
    // the name cleaned after the cut, and the error log says so. A plain name is left as it is.
    void startUpNameIsCleanedAsQueued_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errors");
        QTest::newRow("(CR) from .txt") << "x(C.txtR)!SREG pwned,1" << "X!SREG PWNED,1" << 1;
        QTest::newRow("(CR) from .TWM") << "startup.twm(C.TWMR)!SAVP injected1" << "STARTUP!SAVP INJECTED1" << 1;
        QTest::newRow("(CR) from both cuts") << "a(C.T.twmXTR)b" << "AB" << 1;
        QTest::newRow("(;) from .TXT") << "x(;.TXT)" << "X" << 1;
        QTest::newRow("plain name") << "Run (fast).twm" << "RUN (FAST)" << 0;
        QTest::newRow("plain .txt name") << "startup.txt" << "STARTUP" << 0;
    }
    void startUpNameIsCleanedAsQueued()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(int, errors);
        TestApp t([&](TestApp& s) {
            SettingsStore& st = s.seedSettings();
            st.set(kSettings, QStringLiteral("Startup"), QStringLiteral("False"));
            st.set(kSettings, QStringLiteral("startupmac2"), stored);
        });
        t.startAndTick();
        t.drain();
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 0);
        t->macro().mnuRunSU_Click();
        QCOMPARE(t->rawdatain().text(), u"!MACR "_qs + name + u'\r');
        QCOMPARE(t->state().CurrentMacroFile, name);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.mnuRunSU_Click")), errors);
    }

    // A macro file the user chose, whose name holds letters beyond ASCII, runs on every road
    // by which the program queues a "!MACR" line for it: the start-up macro named in the
    // settings or on the command line, "Run Start-Up Macro" (also from "Set current as Start-Up
    // macro" and the instruction "MACS"), New Plot's default macro (by the board's "!NEWP" and
    // by the menu; New Plot checks the trap) and the macro editor's Run. The program's own
    // "!MACR" line names a file of this system (New Plot's names none: it runs the default
    // macro's file), and the character check, which is there for the board's bytes, passes it.
    // The board's line of the same text is still refused.
    void startupMacroNamedBeyondAscii_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("file");    // in the program's Macro folder, or beside the editor
        QTest::addColumn<QString>("line");    // the line naming it, the board's refused
        QTest::addColumn<bool>("waits");      // the road leaves the program's own line in the buffer
        QTest::addColumn<QString>("waiting");  // that line, to run later
        // A name with "ü", and one with "ß" too, which has no upper-case letter of its own and
        // keeps its place in the upper-cased name.
        const struct {
            const char* tag;
            QString name, upper, editorName;
        } names[] = {
            {"", u"Mess\u00b7ung \u00fc"_qs, u"MESS\u00b7UNG \u00dc"_qs, u"Mess \u00fc"_qs},
            {", sharp s", u"Ma\u00df\u00b7ung \u00fc"_qs, u"MA\u00df\u00b7UNG \u00dc"_qs, u"Ma\u00df \u00fc"_qs},
        };
        for (const auto& n : names) {
            const QString file = n.name + u".twm"_qs;
            const QString plain = u"!MACR "_qs + n.upper + u'\r';
            auto row = [&](const char* what, const char* road, const QString& f, const QString& line, bool waits,
                           const QString& waiting = {}) {
                QTest::addRow("%s%s", what, n.tag)
                    << QString::fromLatin1(road) << f << line << waits << (waiting.isEmpty() ? line : waiting);
            };
            row("settings", "settings", file, plain, true);
            row("command line", "command line", file, u"!MACR "_qs + n.upper + u".TWM\r"_qs, true);
            row("menu", "menu", file, plain, true);
            row("set as start-up macro", "set", file, plain, true);
            row("MACS by the board", "MACS", file, plain, false);
            row("NEWP by the board", "NEWP", file, plain, false);
            row("New Plot menu", "New Plot", file, plain, true, u"!MACR\r"_qs);
            row("macro editor's Run", "editor", n.editorName + u".twm"_qs,
                u"!MACR {dir}"_qs + n.editorName + u".twm\r"_qs, true);
        }
    }
    void startupMacroNamedBeyondAscii()
    {
        QFETCH(QString, road);
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(bool, waits);
        QFETCH(QString, waiting);
        const QString macro = "INIT:\r\n!XONE\r\nENDMAC\r\n";
        TestApp t([&](TestApp& s) {
            s.writeProgramFile(u"Macro/"_qs + file, macro.toLatin1());
            if (road == u"command line")
                s.commandLine = s.programDir() + u"Macro/"_qs + file;
            else if (road != u"set")
                s.seedSettings().set(kSettings, QStringLiteral("startupmac2"), file);
            if (road != u"settings" && road != u"command line")
                s.seedSettings().set(kSettings, QStringLiteral("Startup"), QStringLiteral("False"));
        });
        // A folder of this system outside the program's, with a blank in its name.
        const QString dir = t.root() + u"/home/user/my dir/"_qs;
        line.replace(u"{dir}"_qs, dir);
        waiting.replace(u"{dir}"_qs, dir);
        t.startAndTick();
        Link& link = t->link();
        auto fromBoard = [&](const QString& text) { link.deliver(toBytes(text), Link::Transport::Tcp); };
        if (road == u"menu") {
            t->macro().mnuRunSU_Click();
        } else if (road == u"set") {
            t.openFileAnswer = t.programDir() + u"Macro/"_qs + file;
            t->mainWindow().menuItem(QStringLiteral("mnuDefStartupmac"))->trigger();
        } else if (road == u"MACS") {
            fromBoard(u"!MACS\r"_qs);
        } else if (road == u"NEWP") {
            fromBoard(u"!ERRT OFF\r!DEFS "_qs + file + u"\r!NPSU ON\r!NEWP\r"_qs);
        } else if (road == u"New Plot") {
            t->state().StartUpMac = file;
            t.check(QStringLiteral("mnuNewPStartup"));
            t.check(QStringLiteral("mnuErrT"), false);
            t->mainWindow().menuItem(QStringLiteral("mnuNew"))->trigger();
        } else if (road == u"editor") {
            QVERIFY(QDir().mkpath(dir));
            QFile f(dir + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(macro.toLatin1());
            f.close();
            t->macroEditor().cdlMacro.FileName = dir + file;
            t->macroEditor().Toolbar1->findChild<QAction*>(u"Run"_qs)->trigger();
        }
        if (waits)
            QCOMPARE(t->rawdatain().text(), waiting);
        t.drain();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuErrT")));
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XONE"_qs});
        QCOMPARE(t.logLines().filter(QStringLiteral("Bad Data")), QStringList());
        const QString refused = u"Bad Data in : "_qs + line + u" Ascii value < 10 or >127"_qs;
        t.queue(line);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XONE"_qs});
        QCOMPARE(t.logLines().filter(refused).size(), 1);
        // The same through the link's own road, as the board's bytes come.
        fromBoard(line);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XONE"_qs});
        QCOMPARE(t.logLines().filter(refused).size(), 2);
    }

    // With the automatic connect, the start-up line is kept through the connect's wait with what
    // the board sent meanwhile behind it: it stays the program's own line, and the board's the
    // board's.
    void autoConnectKeepsTheStartLineOwn()
    {
        const QString file = u"Mess\u00b7ung \u00fc.twm"_qs;
        TimedBoard board({{300, "!XTWO\r"}});
        TestApp t([&](TestApp& s) {
            autoConnectWith("INIT:\r\n!XONE\r\nENDMAC\r\n")(s);
            s.writeProgramFile(u"Macro/"_qs + file, "INIT:\r\n!XONE\r\nENDMAC\r\n");
            s.seedSettings().set(kSettings, QStringLiteral("startupmac2"), file);
        });
        startAndConnect(t, board, 10);
        QCOMPARE(t->rawdatain().text(), u"!MACR MESS\u00b7UNG \u00dc\r!XTWO\r"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{u"XONE"_qs, u"XTWO"_qs}));
        QCOMPARE(t.logLines().filter(QStringLiteral("Bad Data")), QStringList());
        t->link().mnuConnect_Click();
    }

    void showMakesThePlotPageVisibleOnlyWhenAsked()
    {
        TestApp t;
        t->start();
        PictureBox* page = t->plot().PicData;
        page->hide();
        runShow(t.app());
        QVERIFY(page->isHidden());  // "PVIS" has not asked for the page
        t->state().PlotPageVisible = true;
        runShow(t.app());
        QVERIFY(!page->isHidden());
    }

    void showTwiceIsHarmless()
    {
        TestApp t;
        t->start();
        runShow(t.app());
        runShow(t.app());
        QVERIFY(t->mainWindow().isVisible());
        QVERIFY(!t->splash().isLoaded(QStringLiteral("frmMsplash")));
        // The tick after an early SHOW still finishes the road.
        t->mainWindow().Timer5_Timer();
        QVERIFY(!t->splash().statusLoaded());
    }

    void realTickRunsOnce()
    {
        TestApp t([](TestApp& s) { s.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n!SHOW\r\nENDMAC\r\n"); });
        t->start();
        // Hold the pump so that the queued line stays in the buffer to be read here.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        QVERIFY(t->splash().statusLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(!t->splash().statusLoaded(), 4000);
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!MACR STARTUP\r"));
        QVERIFY(!t->mainWindow().Timer5->isActive());
        t->rawdatain().clear();
        QTest::qWait(1200);
        QVERIFY(t->rawdatain().isEmpty());  // no second tick
        QVERIFY(!t->mainWindow().isVisible());
    }

    // The program's run as main() makes it: a failure that stops the start ends it, where the
    // program would otherwise run on without a window. The error log says it once, as the
    // start's guard "Main"; a box with the program's title shows its text; the run ends with 1.
    // A start that goes through runs the event loop and ends with its code, without a box.
    void failingStartEndsTheRun_data()
    {
        QTest::addColumn<int>("fault");  // 0 none, 1 the program's own error, 2 anything else thrown
        QTest::addColumn<QString>("text");
        QTest::newRow("program's error") << 1 << QStringLiteral("Device I/O error");
        QTest::newRow("anything thrown") << 2 << QStringLiteral("Unknown error");
        QTest::newRow("no failure") << 0 << QString();
    }
    void failingStartEndsTheRun()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        QTemporaryDir dir;
        for (const char* sub : {"prog/Macro", "docs", "home", "settings"})
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(sub)));
        AppConfig cfg;
        cfg.paths.programDir = dir.path() + QStringLiteral("/prog/");
        cfg.paths.documentsDir = dir.path() + QStringLiteral("/docs/");
        cfg.paths.driveRoot = dir.path() + QStringLiteral("/home/");
        cfg.settingsFolder = dir.path() + QStringLiteral("/settings");
        cfg.splashPauseMs = 0;
        cfg.secrets = std::make_shared<MemorySecretStore>();
        if (fault == 1)
            cfg.beforeOptionsLoad = [] { throw RunError(RunError::DeviceIOError); };
        else if (fault == 2)
            cfg.beforeOptionsLoad = [] { throw 42; };
        // A run that goes through is ended from inside its event loop.
        QTimer ender;
        QObject::connect(&ender, &QTimer::timeout, [] {
            if (QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(7);
        });
        ender.start(10);
        QStringList boxes;
        const int code = runProgram(cfg, [&](const QString& t, const QString& title) { boxes << title + u':' + t; });
        QCOMPARE(code, fault ? 1 : 7);
        QCOMPARE(boxes, fault ? QStringList{QStringLiteral("Tracewell:") + text} : QStringList());
        const QByteArray log = TestApp::readFile(dir.path() + QStringLiteral("/home/log.txt"));
        QCOMPARE(log.count("  Main >>> "), fault ? 1 : 0);
        QCOMPARE(log.count("  Main >>> " + text.toUtf8() + "\r\n"), fault ? 1 : 0);
    }

    // A box answered during the start, before the main window shows, leaves the program
    // running: the start goes on and the window shows as it would have without the box (here
    // once the start-up macro has run), and the program ends only when it is closed, its
    // settings written. The boxes: the automatic connect's (nothing listens), with the start-up
    // macro still to run; a question of the start-up macro. No other box follows: one that did
    // is left up, and the run is ended at the user's deadline, the test naming it.
    void answeredStartBoxLeavesTheProgram_data()
    {
        QTest::addColumn<bool>("connectBox");
        QTest::newRow("the connect's box, the start-up macro to run") << true;
        QTest::newRow("a question of the start-up macro") << false;
    }
    void answeredStartBoxLeavesTheProgram()
    {
        QFETCH(bool, connectBox);
        tw::test::WholeRun run;
        if (connectBox) {
            run.connectToNobody(true);
            run.writeMacro(QStringLiteral("startup.twm"), "INIT:\r\n!DBUG ran\r\nENDMAC\r\n");
        } else {
            run.writeSettings("[Settings]\nAutoConnect=False\nStartup=True\n");
            run.writeMacro(QStringLiteral("startup.twm"), "INIT:\r\n!YNRQ Go on?,!DBUG yes,!DBUG no\r\nENDMAC\r\n");
        }
        QString answered;  // the box the user answered, as it read
        QStringList later;  // boxes up after it, as they read
        bool shownAfter = false;
        tw::test::RunUser user(60000, [&](tw::test::RunUser& u) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (answered.isEmpty()) {
                    answered = box->text();
                    box->buttons().constFirst()->click();
                    u.waitingFor = QStringLiteral("the main window after the box");
                } else if (!later.contains(box->text())) {
                    later << box->text();  // left up: the run is not to go on
                }
                return;
            }
            auto* main = qobject_cast<MainWindow*>(tw::test::WholeRun::mainWindow());
            if (!answered.isEmpty() && main && main->isVisible() && !shownAfter) {
                shownAfter = true;
                u.waitingFor = QStringLiteral("the program's end after File > Exit");
                main->menuItem(QStringLiteral("mnuFileExit"))->trigger();
            }
        });
        user.waitingFor = QStringLiteral("the start's box");
        const int code = run.run();
        const QByteArray boxesAfter = " (boxes after the first: " + later.join(u"; ").toUtf8() + ")";
        QVERIFY2(!user.gaveUp(), (user.failure() + boxesAfter).constData());
        QCOMPARE(code, 0);
        QVERIFY2(answered.contains(connectBox ? u"The TCP Connection failed."_qs : u"Go on?"_qs), qPrintable(answered));
        QCOMPARE(later, QStringList());
        QVERIFY(shownAfter);
        QVERIFY(run.ini().contains("MainState="));
    }

    // A box shown during the start is never covered by the splash, which stays on top of the
    // program's other windows: the splash steps back while any box is up (the headless screen
    // has no stacking to read, so it is hidden), comes back once the last box is answered while
    // the start goes on, and goes when the main window shows. The boxes: the automatic connect's
    // (nothing listens), then the start-up macro's question; the question alone. The answer
    // queues a wait, during which the start still holds the splash.
    void startBoxIsNotUnderTheSplash_data()
    {
        QTest::addColumn<bool>("connectBox");
        QTest::addColumn<QStringList>("boxes");
        const QString question = QStringLiteral("Go on?");
        QTest::newRow("the connect's box, then a question") << true << QStringList{u"The TCP Connection failed."_qs, question};
        QTest::newRow("a question of the start-up macro") << false << QStringList{question};
    }
    void startBoxIsNotUnderTheSplash()
    {
        QFETCH(bool, connectBox);
        QFETCH(QStringList, boxes);
        tw::test::WholeRun run;
        if (connectBox)
            run.connectToNobody(true);
        else
            run.writeSettings("[Settings]\nAutoConnect=False\nStartup=True\n");
        run.writeMacro(QStringLiteral("startup.twm"), "INIT:\r\n!YNRQ Go on?,!DLAY 1,!DLAY 1\r\nENDMAC\r\n");
        auto splash = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmMsplash"))
                    return w;
            return static_cast<QWidget*>(nullptr);
        };
        QStringList answered;        // the boxes, as they read, in the order answered
        QStringList underTheSplash;  // those that were up while the splash showed
        int splashBack = 0;          // the splash shown again after the last box, before the window
        bool splashAtWindow = true;  // the splash still there when the main window first showed
        bool windowShown = false;
        class Shows : public QObject {
        public:
            std::function<void(QWidget*)> seen;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                    seen(static_cast<QWidget*>(o));
                return false;
            }
        } shows;
        shows.seen = [&](QWidget* w) {
            if (w->objectName() == QLatin1String("frmMsplash") && answered.size() == boxes.size() && !windowShown)
                ++splashBack;
            if (w->objectName() == QLatin1String("frmMain") && !windowShown) {
                windowShown = true;
                splashAtWindow = splash() != nullptr;
            }
        };
        qApp->installEventFilter(&shows);
        bool exited = false;
        tw::test::RunUser user(60000, [&](tw::test::RunUser& u) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QWidget* s = splash(); s && s->isVisible())
                    underTheSplash << box->text();
                answered << box->text();
                box->buttons().constFirst()->click();
                u.waitingFor = answered.size() < boxes.size() ? u"box "_qs + QString::number(answered.size() + 1)
                                                              : u"the main window"_qs;
                return;
            }
            auto* main = qobject_cast<MainWindow*>(tw::test::WholeRun::mainWindow());
            if (windowShown && main && main->isVisible() && answered.size() >= boxes.size() && !exited) {
                exited = true;
                u.waitingFor = QStringLiteral("the program's end after File > Exit");
                main->menuItem(QStringLiteral("mnuFileExit"))->trigger();
            }
        });
        user.waitingFor = QStringLiteral("the first box");
        const int code = run.run();
        qApp->removeEventFilter(&shows);
        QVERIFY2(!user.gaveUp(), user.failure().constData());
        QCOMPARE(code, 0);
        QCOMPARE(answered.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(answered.at(i).contains(boxes.at(i)), qPrintable(answered.at(i)));
        QCOMPARE(underTheSplash, QStringList());
        QVERIFY(splashBack > 0);
        QVERIFY(!splashAtWindow);
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
