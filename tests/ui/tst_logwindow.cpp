// The log window: the immediate line (history, breaks, Plot and Terminal Mode), the mode
// buttons, the scroll timer, the double click, the dump, placement, layout and closing.

#include "LineFixture.h"
#include "LinkFixture.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "macro/MacroEngine.h"
#include "ui/MessagesWindow.h"
#include "ui/ValuesWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace tw;
using Fixture = tw::test::LineFixture;

namespace {
// Breaks show as the four characters "(CR)" in the line, so a pasted two-line text comes back from
// here as one string with the marker in it.
QString lineText(LogWindow& log) { return log.txtImmediate->toPlainText(); }

// Clears the line first, then sends the text as separate key events, so it passes through the
// line's key handling. Tests that need line breaks use insertPlainText instead, since that is the
// way pasted text with breaks is brought in.
void typeLine(LogWindow& log, const QString& text)
{
    log.txtImmediate->clear();
    QTest::keyClicks(log.txtImmediate, text);
}

// Plain Return submits the line; with the Shift modifier the same key inserts a "(CR)" marker and
// submits nothing.
void enter(LogWindow& log, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(log.txtImmediate, Qt::Key_Return, mods);
}

// Reads the Base role, the background of text and list widgets, and converts it to ColorRef so
// that it compares directly with the window's own colour constants.
ColorRef baseColour(QWidget* w) { return fromQColor(w->palette().color(QPalette::Base)); }
}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name plus
// "_data" supplies rows. Each test body builds its own application object, so log, history, buffer
// and settings start afresh and the tests do not depend on their order.
class TstLogWindow : public QObject {
    Q_OBJECT
private slots:
    // Pins the start state that later tests build on without setting it: Plot Mode selected,
    // scrolling on, the scroll timer running, and the window hidden until a test shows it.
    void design()
    {
        Fixture t;
        LogWindow& log = t.log();
        QCOMPARE(log.windowTitle(), u"Logs (Debug/Immediate)"_qs);
        QCOMPARE(log.fraLogs->title(), u"Log Control"_qs);
        QCOMPARE(log.cmdClearMsgs->text(), u"Clear Log"_qs);
        QCOMPARE(log.cmdClearMsgs->toolTip(), u"Clears messages in listbox"_qs);
        QCOMPARE(log.cmdVarDump->text(), u"Dump Var/Markers"_qs);
        QVERIFY(log.optPlot->isChecked());
        QVERIFY(!log.optmicro->isChecked());
        QVERIFY(log.chkScroll->isChecked());
        // The object name goes into the failure message because the loop would otherwise not tell
        // which box was checked.
        for (QCheckBox* c : {log.chkAnalog, log.chkDigital, log.ChkControl, log.chkRaw, log.chkComments, log.chkDraw,
                             log.chkPOBJ})
            QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
        QCOMPARE(log.Timer1->interval(), 100);
        QVERIFY(log.Timer1->isActive());
        QVERIFY(!log.isVisible());
    }

    // Up and Down walk the eleven entries of the history, newest first.
    void history_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("keys");  // U / D
        QTest::addColumn<QStringList>("shown");
        // With a, b, c entered, slot 0 holds c, slot 1 b and slot 2 a. Two Ups show c and b. The
        // first Down shows b again, not c: the position behaves as if Up shows its slot and then
        // moves on, while Down moves back before showing. The third Down wraps from slot 0 to slot
        // 10, which is still empty.
        QTest::newRow("up up down down down") << QStringList{"a", "b", "c"} << "UUDDD"
                                              << QStringList{"c", "b", "b", "c", ""};
        QTest::newRow("down first wraps to the oldest slot") << QStringList{"a"} << "D" << QStringList{""};
        // Twelve Ups over eleven slots: b, a, nine empty slots, then b again. Unused slots are
        // walked through like filled ones.
        QTest::newRow("up past the end wraps to the newest")
            << QStringList{"a", "b"} << "UUUUUUUUUUUU" << QStringList{"b", "a", "", "", "", "", "", "", "", "", "", "b"};
    }
    void history()
    {
        // The history is filled through real submissions, not by writing immHistory, so the test
        // also covers the storing order and the reset of the position on Enter.
        QFETCH(QStringList, typed);
        QFETCH(QString, keys);
        QFETCH(QStringList, shown);
        Fixture t;
        LogWindow& log = t.log();
        t.buf().append(u"pending\r"_qs);  // keeps the lines waiting: nothing runs meanwhile
        for (const QString& s : typed) {
            typeLine(log, s);
            enter(log);
            QCOMPARE(lineText(log), QString());
        }
        QStringList seen;
        // A key other than U counts as Down. The line is read after each key, so a wrong step
        // shows up at its place in the sequence.
        for (QChar k : keys) {
            QTest::keyClick(log.txtImmediate, k == u'U' ? Qt::Key_Up : Qt::Key_Down);
            seen << lineText(log);
        }
        QCOMPARE(seen, shown);
    }

    void historyKeepsEleven()
    {
        Fixture t;
        LogWindow& log = t.log();
        t.buf().append(u"pending\r"_qs);
        // Thirteen lines, 0 to 12, go into eleven slots: slot 0 ends with 12 and slot 10 with 2,
        // so 0 and 1 have dropped out. The position is back at 0 after each Enter, so the next Up
        // starts from the newest.
        for (int i = 0; i < 13; ++i) {
            typeLine(log, QString::number(i));
            enter(log);
        }
        QCOMPARE(log.txtImmediate->immHistory[0], u"12"_qs);
        QCOMPARE(log.txtImmediate->immHistory[10], u"2"_qs);
        QCOMPARE(log.txtImmediate->immHistIndex, 0);
    }

    // Plot Mode: the line goes in front of the buffer; it runs at once only when it is then
    // all the buffer holds.
    void plotModeQueueing_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("braces");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QStringList>("logged");
        // The line and its CR are all the buffer holds, so they are processed inside the Enter:
        // the buffer is empty again and the report is already logged when the key click returns.
        QTest::newRow("empty buffer: runs at once")
            << "" << false << "!ABCD 1" << "" << QStringList{"ABCD -- Invalid Command Code"};
        QTest::newRow("data pending: waits in front") << "10,20\r" << false << "!ABCD 1" << "!ABCD 1\r10,20\r"
                                                      << QStringList{};
        // An empty line is still submitted. It contributes just its CR, which stands in front of
        // the waiting data as a blank line.
        QTest::newRow("empty line: lone CR in front") << "10,20\r" << false << "" << "\r10,20\r" << QStringList{};
        // The closing CR goes outside the braces. Although the buffer was empty before, the
        // bracketed line stays in it and no report is logged yet.
        QTest::newRow("brace mode: bracketed, waits") << "" << true << "!ABCD 1" << "{!ABCD 1}\r" << QStringList{};
    }
    void plotModeQueueing()
    {
        QFETCH(QString, pending);
        QFETCH(bool, braces);
        QFETCH(QString, typed);
        QFETCH(QString, buffer);
        QFETCH(QStringList, logged);
        Fixture t;
        LogWindow& log = t.log();
        // Put straight into the buffer, the pending text starts no processing by itself; it stays
        // until something runs the buffer. The row's expected text relies on that.
        t.buf().append(pending);
        t->state().bracecheck = braces;
        typeLine(log, typed);
        enter(log);
        QCOMPARE(t.buf().text(), buffer);
        // The log can hold lines that have nothing to do with the typed instruction, so just those
        // with the " -- " of a report are compared.
        QStringList reports;
        for (const QString& l : t.logLines())
            if (l.contains(u" -- "_qs))
                reports << l;
        QCOMPARE(reports, logged);
        // The history keeps the line as typed, without the braces or the CR that were added for
        // the buffer.
        QCOMPARE(log.txtImmediate->immHistory[0], typed);
        QCOMPARE(lineText(log), QString());
    }

    // In Plot Mode a "(CR)" marker separates lines again on submission. Although submitted text
    // goes to the front of the buffer, its own lines must keep their order: ABCD runs before EFGH.
    void pastedLinesRunInOrder()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.txtImmediate->insertPlainText(u"!ABCD 1\n!EFGH 2"_qs);
        enter(log);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{u"ABCD"_qs, u"EFGH"_qs}));
    }

    // Breaks that reach the line, in any form, become "(CR)".
    void breaks_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("line");
        QTest::newRow("LF") << "x\ny" << "x(CR)y";
        // CR LF is one break and gives one marker, whereas two LFs in a row give two. Replacing CR
        // and LF separately would double the marker here.
        QTest::newRow("CR LF") << "x\r\ny" << "x(CR)y";
        QTest::newRow("CR") << "x\ry" << "x(CR)y";
        QTest::newRow("paragraph separator") << u"x\u2029y"_qs << "x(CR)y";
        QTest::newRow("two breaks") << "a\n\nb" << "a(CR)(CR)b";
        QTest::newRow("no break") << "plain" << "plain";
    }
    void breaks()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, line);
        Fixture t;
        LogWindow& log = t.log();
        log.txtImmediate->insertPlainText(pasted);
        QCOMPARE(lineText(log), line);
        // The marker is longer than the break it replaces, so the caret must move along with the
        // text: for "x(CR)y" it stands at 6, behind the y.
        QCOMPARE(log.txtImmediate->textCursor().position(), int(line.size()));
    }

    void shiftEnterInsertsSeparator()
    {
        Fixture t;
        LogWindow& log = t.log();
        typeLine(log, u"ab"_qs);
        // The caret is moved between a and b so that the insertion happens inside the text. The
        // result has 1 + 4 + 1 = 6 characters, so a caret at 6 is at the end; directly behind the
        // marker it would be at 5.
        QTest::keyClick(log.txtImmediate, Qt::Key_Left);
        enter(log, Qt::ShiftModifier);
        QCOMPARE(lineText(log), u"a(CR)b"_qs);
        QCOMPARE(log.txtImmediate->textCursor().position(), 6);  // the caret goes to the end
        QVERIFY(t.buf().isEmpty());
        QCOMPARE(log.txtImmediate->immHistory[0], QString());
        QTest::keyClicks(log.txtImmediate, u"c"_qs);
        QCOMPARE(lineText(log), u"a(CR)bc"_qs);
    }

    void escapeDoesNothing()
    {
        Fixture t;
        LogWindow& log = t.log();
        typeLine(log, u"abc"_qs);
        QTest::keyClick(log.txtImmediate, Qt::Key_Escape);
        QCOMPARE(lineText(log), u"abc"_qs);
        QCOMPARE(t.errorLogLines(u"frmlog txt immediate  "_qs), 0);
        QVERIFY(t.buf().isEmpty());
    }

    // Terminal Mode: the typed line goes to the device as it is, only while connected.
    void terminalModeSends_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<QByteArray>("received");
        // The marker travels as four literal characters and one CR ends the whole line. This
        // differs from Plot Mode, where the same text would become two lines.
        QTest::newRow("connected") << true << QByteArray("x(CR)y\r");
        QTest::newRow("disconnected") << false << QByteArray();
    }
    void terminalModeSends()
    {
        QFETCH(bool, connect);
        QFETCH(QByteArray, received);
        // Declared before the fixture and therefore destroyed after it, so the gateway is still
        // there while the application shuts down.
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, connect));
        LogWindow& log = t.log();
        log.optmicro->setChecked(true);
        log.txtImmediate->insertPlainText(u"x\ny"_qs);
        enter(log);
        QCOMPARE(lineText(log), QString());
        // The line is cleared and kept in the history in both rows, so a line entered while
        // disconnected can still be recalled with Up.
        QCOMPARE(log.txtImmediate->immHistory[0], u"x(CR)y"_qs);
        QVERIFY(t.buf().isEmpty());  // nothing queued for the interpreter
        if (connect) {
            // The bytes cross a socket and arrive through the event loop, so the comparison has to
            // wait; a plain compare straight after Enter would come too early.
            QTRY_COMPARE(gw.received, received);
            t->link().mnuConnect_Click();
        } else {
            QTest::qWait(50);  // a send would have arrived by now
            QCOMPARE(gw.received, received);
            // Entering a line while disconnected must not open a connection as a side effect.
            QVERIFY(!gw.peer);
        }
    }

    void modeButtons()
    {
        Fixture t;
        LogWindow& log = t.log();
        // Checked beforehand so that the later check proves that switching to Terminal Mode clears
        // it; the box starts unchecked.
        log.chkRaw->setChecked(true);
        log.optmicro->setChecked(true);
        QCOMPARE(baseColour(log.txtImmediate), LogWindow::kTerminalBack);
        QCOMPARE(baseColour(log.lstLog), ColorRef(0xFFFF));
        QVERIFY(!log.chkRaw->isChecked());
        // Two lines are left waiting while Terminal Mode is on; switching back to Plot Mode must
        // leave none of them in the buffer.
        t.buf().append(u"10,20\r30\r"_qs);
        log.optPlot->setChecked(true);
        QCOMPARE(baseColour(log.txtImmediate), ColorRef(0xFFFFFF));
        QCOMPARE(baseColour(log.lstLog), ColorRef(0xFFFFFF));
        QVERIFY(t.buf().isEmpty());
    }

    // A flood of entries reaches the list's widget in one insertion and one trim: the list
    // reads the newest entries in order at once, and the widget holds the same after events.
    void entriesReachTheWidgetTogether()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        int insertions = 0, removals = 0;
        // The receiver lives in the same thread, so these handlers run during the insertion itself
        // and the counters are up to date as soon as a read of the list returns.
        connect(log.lstLog->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++insertions; });
        connect(log.lstLog->model(), &QAbstractItemModel::rowsRemoved, this, [&] { ++removals; });
        for (int i = 0; i < 500; ++i)
            log.addLog(u"a"_qs + QString::number(i));
        QCOMPARE(log.logCount(), 500);  // read through the list: there at once
        for (int i = 0; i < 2500; ++i)
            log.addLog(u"b"_qs + QString::number(i));
        // Reading the count brings the waiting entries into the widget. Of b0 to b2499 the newest
        // 1,000 remain, b1500 to b2499, and all the a entries are gone. The two insertions belong
        // to the two reads that followed additions, not to the 3,000 single entries.
        QCOMPARE(log.logCount(), LogWindow::kMaxEntries);
        QCOMPARE(log.logEntry(0), u"b1500"_qs);
        QCOMPARE(log.lastLog(), u"b2499"_qs);
        QCOMPARE(insertions, 2);
        QVERIFY(removals <= 1);
        log.addLog(u"c"_qs);
        // Here the widget is read directly, which does not fetch waiting entries, so the test
        // waits for the event loop to deliver them. The last row exists already with b2499 in it;
        // the wait is for its text to change. One entry more pushes out b1500, leaving b1501 in
        // front.
        QTRY_COMPARE(log.lstLog->item(LogWindow::kMaxEntries - 1)->text(), u"c"_qs);
        QCOMPARE(log.lstLog->count(), LogWindow::kMaxEntries);
        QCOMPARE(log.lstLog->item(0)->text(), u"b1501"_qs);
        log.clearLog();
        QCOMPARE(log.logCount(), 0);
    }

    void scrollTimer()
    {
        Fixture t;
        LogWindow& log = t.log();
        QStringList shown;
        log.hooks.lastLogEntry = [&](const QString& s) { shown << s; };
        // Called directly, with no events processed since the hook was set, so the real timer
        // cannot add a second call. On an empty list the hook still gets one empty string, and no
        // row is selected.
        log.Timer1_Timer();
        QCOMPARE(shown, QStringList{QString()});  // empty list: nothing selected
        QCOMPARE(log.lstLog->currentRow(), -1);
        log.addLog(u"one"_qs);
        log.addLog(u"two"_qs);
        QCOMPARE(log.lstLog->currentRow(), -1);  // adding an entry does not select it
        // Now the real timer does the work. It may tick more than once during the wait, which is
        // why just the last reported entry is compared.
        QTRY_COMPARE(log.lstLog->currentRow(), 1);
        QCOMPARE(shown.last(), u"two"_qs);
        log.chkScroll->setChecked(false);
        shown.clear();
        log.addLog(u"three"_qs);
        // With scrolling off, a tick neither moves the selection to row 2 nor reports an entry.
        log.Timer1_Timer();
        QCOMPARE(log.lstLog->currentRow(), 1);
        QVERIFY(shown.isEmpty());
    }

    void doubleClickCopiesEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("line");
        QTest::newRow("trailing CR dropped") << "abc\r" << "abc";
        QTest::newRow("plain") << "!ABCD 1" << "!ABCD 1";
        // The final CR is removed, while one inside the entry becomes a marker, so the text can
        // stand on one line.
        QTest::newRow("inner CR marked") << "a\rb\r" << "a(CR)b";
    }
    void doubleClickCopiesEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, line);
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.addLog(u"first"_qs);
        log.addLog(entry);
        QTRY_COMPARE(log.lstLog->count(), 2);  // new entries reach the widget together
        QListWidgetItem* it = log.lstLog->item(1);
        const QRect r = log.lstLog->visualItemRect(it);
        QTest::mouseClick(log.lstLog->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(log.lstLog->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(lineText(log), line);
        // The copied text is left fully selected, so typing afterwards replaces it.
        QCOMPARE(log.txtImmediate->textCursor().selectedText(), line);
    }

    // The entry under the double click is the one copied, while entries keep arriving and the
    // scroll timer moves the selection to the newest between the clicks.
    void doubleClickCopiesTheEntryUnderIt()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QVERIFY(log.chkScroll->isChecked());
        QVERIFY(log.Timer1->isActive());
        log.addLog(u"!OLDER 1"_qs);
        log.addLog(u"newer"_qs);
        QTRY_COMPARE(log.lstLog->currentRow(), 1);
        // The rectangle is taken once and used for both clicks, so the old entry must lie in view;
        // a click outside the viewport's visible part would prove nothing.
        const QRect r = log.lstLog->visualItemRect(log.lstLog->item(0));
        QVERIFY(log.lstLog->viewport()->rect().contains(r.center()));
        QTest::mouseClick(log.lstLog->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(log.lstLog->currentRow(), 0);
        log.addLog(u"newest"_qs);
        // By now the selection is on row 2. Copying the selected row would give "newest", so the
        // result below shows that the row under the mouse decides.
        QTRY_COMPARE(log.lstLog->currentRow(), 2);
        QTest::mouseDClick(log.lstLog->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(lineText(log), u"!OLDER 1"_qs);
    }

    void dump_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");  // "index=value"
        QTest::addColumn<QStringList>("objects");
        QTest::addColumn<QStringList>("lines");
        // A slot is listed if it has a name or a value: slot 1 is named but empty and reads NULL,
        // slot 7 has a value but no name. Slot 100 holds a value and is still left out; the row
        // for slot 99 marks the last one listed.
        QTest::newRow("named and unnamed")
            << QStringList{"speed", "x"} << QStringList{"0=5", "1=", "7=abc", "100=scratch"} << QStringList{}
            << QStringList{"----- Variable/Marker Dump ----", "%m0 = 5  ( speed )", "%m1 = NULL  ( x )", "%m7 = abc",
                           "------------ Objects -----------", "-------------------------------"};
        QTest::newRow("nothing: separators and objects")
            << QStringList{} << QStringList{} << QStringList{"POBJ:OMETER.m1 = 4"}
            << QStringList{"----- Variable/Marker Dump ----", "------------ Objects -----------", "POBJ:OMETER.m1 = 4",
                           "-------------------------------"};
        QTest::newRow("slot 99 listed") << QStringList{} << QStringList{"99=z"} << QStringList{}
                                        << QStringList{"----- Variable/Marker Dump ----", "%m99 = z",
                                                       "------------ Objects -----------",
                                                       "-------------------------------"};
    }
    void dump()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QStringList, objects);
        QFETCH(QStringList, lines);
        Fixture t;
        MacroVars& v = t->macro().vars();
        for (int i = 0; i < names.size(); ++i)
            v.MacVarNames[size_t(i)] = names[i];
        v.MacVarCount = int(names.size());
        for (const QString& s : values) {
            // Splits at the first "=", so "1=" stores an empty string in slot 1.
            const auto eq = s.indexOf(u'=');
            v.MacVars[size_t(s.left(eq).toInt())] = s.mid(eq + 1);
        }
        LogWindow& log = t.log();
        // Set just for rows with objects; the others run with the hook as the fixture leaves it
        // and expect nothing between the two lower separators.
        if (!objects.isEmpty())
            log.hooks.objectDump = [objects] { return objects; };
        // Removes what start-up may have logged, since the whole log is compared with the expected
        // lines.
        log.clearLog();
        QTest::mouseClick(log.cmdVarDump, Qt::LeftButton);
        QCOMPARE(t.logLines(), lines);
    }

    void clearLog()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.addLog(u"a"_qs);
        QTest::mouseClick(log.cmdClearMsgs, Qt::LeftButton);
        QCOMPARE(log.logCount(), 0);
    }

    void placement_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("beyondRight");
        QTest::addColumn<bool>("beyondBottom");
        QTest::newRow("stored place") << "1500" << "1200" << false << false;
        QTest::newRow("beyond the right edge") << "9999999" << "1200" << true << false;
        QTest::newRow("beyond the bottom edge") << "1500" << "9999999" << false << true;
        QTest::newRow("not a number: default") << "abc" << "1545" << false << false;
    }
    void placement()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, beyondRight);
        QFETCH(bool, beyondBottom);
        // The place is read from the settings as the application starts, so the values are stored
        // through the seeding callback, before the window exists.
        tw::test::TestApp t([&](tw::test::TestApp& a) {
            SettingsStore& s = a.seedSettings();
            s.set(u"Settings"_qs, u"LogLeft"_qs, left);
            s.set(u"Settings"_qs, u"LogTop"_qs, top);
            s.set(u"Settings"_qs, u"LogWidth"_qs, u"9000"_qs);
            s.set(u"Settings"_qs, u"LogHeight"_qs, u"4500"_qs);
        });
        LogWindow& log = t->logWindow();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Shown, a window placed beyond an edge lies along it, wholly on the screen, its frame
        // included.
        log.show();
        QCoreApplication::processEvents();
        const QRect frame = log.frameGeometry();
        // QRect::right() is left + width - 1, hence the + 1 for the true edge. A text that is not
        // a number gives no value and falls back to 840 twips, which is 56 pixels at 15 twips per
        // pixel.
        const int expectLeft = beyondRight ? screen.right() + 1 - frame.width() : twipsToPixels(toNumber(left).value_or(840));
        const int expectTop = beyondBottom ? screen.bottom() + 1 - frame.height() : twipsToPixels(toNumber(top).value_or(1545));
        QCOMPARE(log.x(), expectLeft);
        QCOMPARE(log.y(), expectTop);
        QCOMPARE(log.width(), 600);
        QCOMPARE(log.height(), 300);
        // Layout: list 400 twips narrower and 2000 twips lower than the window, the frame below.
        QCOMPARE(log.lstLog->width(), twipsToPixels(9000 - 400));
        QCOMPARE(log.lstLog->height(), twipsToPixels(4500 - 2000));
        QCOMPARE(log.fraLogs->y(), log.lstLog->y() + log.lstLog->height() + twipsToPixels(50));
    }

    void unloadSavesPlacement()
    {
        Fixture t;
        LogWindow& log = t.log();
        // At 15 twips per pixel, 100, 80, 640 and 320 pixels are saved as 1500, 1200, 9600 and
        // 4800.
        log.move(100, 80);
        log.resize(640, 320);
        log.Form_Unload();
        SettingsStore& s = t->settings();
        QCOMPARE(s.get(u"Settings"_qs, u"LogLeft"_qs), u"1500"_qs);
        QCOMPARE(s.get(u"Settings"_qs, u"LogTop"_qs), u"1200"_qs);
        QCOMPARE(s.get(u"Settings"_qs, u"LogWidth"_qs), u"9600"_qs);
        QCOMPARE(s.get(u"Settings"_qs, u"LogHeight"_qs), u"4800"_qs);
        // Minimised: the values saved before stay.
        log.show();
        log.setWindowState(Qt::WindowMinimized);
        // Had this move been saved, LogLeft would read 4500; the old 1500 shows that unloading a
        // minimised window leaves the stored place alone.
        log.move(300, 300);
        log.Form_Unload();
        QCOMPARE(s.get(u"Settings"_qs, u"LogLeft"_qs), u"1500"_qs);
    }

    // The main window's unload saves the places of the log, messages and values windows.
    void programEndSavesEveryPlace()
    {
        Fixture t;
        // Three different positions, so that a place saved for the wrong window is noticed: 30, 45
        // and 60 pixels become 450, 675 and 900 twips. The messages and values windows use the
        // same key name and differ just by section.
        t->logWindow().move(30, 30);
        t->messages().move(45, 45);
        t->valuesWindow().move(60, 60);
        t->mainWindow().Form_Unload();
        SettingsStore& s = t->settings();
        QCOMPARE(s.get(u"Settings"_qs, u"LogLeft"_qs), u"450"_qs);
        QCOMPARE(s.get(u"Messages"_qs, u"optionsLeft"_qs), u"675"_qs);
        QCOMPARE(s.get(u"Messages"_qs, u"Min"_qs), u"0"_qs);
        QCOMPARE(s.get(u"Values"_qs, u"optionsLeft"_qs), u"900"_qs);
    }

    void tooSmallToLayOut()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        // Taken after the window is exposed, because showing it may itself lay out the list.
        const QSize before = log.lstLog->size();
        // 300 - 400 and 300 - 2000 are both negative, so neither width nor height can be applied.
        // The list keeps its former size and each failed rule leaves its own error log line.
        log.resize(20, 20);  // 300 twips: both rules fail
        QCOMPARE(log.lstLog->size(), before);
        QCOMPARE(t.errorLogLines(u"frmlog resize  "_qs), 2);
    }

    void closeHidesAndKeeps()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        log.addLog(u"kept"_qs);
        typeLine(log, u"half"_qs);
        // close() returns false because the window refuses the close event and hides instead. The
        // object lives on, with its entries and the half-typed line.
        QVERIFY(!log.close());
        QVERIFY(!log.isVisible());
        log.show();
        QCOMPARE(t.logLines().last(), u"kept"_qs);
        QCOMPARE(lineText(log), u"half"_qs);
    }

    void activationFocusesLine()
    {
        Fixture t;
        LogWindow& log = t.log();
        log.show();
        // A widget has keyboard focus just while its window is active, so the test first waits for
        // activation and then for the focus to reach the line.
        log.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&log));
        QTRY_VERIFY(log.txtImmediate->hasFocus());
    }
};

// Supplies main() with an application object. The moc include after it is needed because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstLogWindow)
#include "tst_logwindow.moc"
