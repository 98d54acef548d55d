// The messages window: stored place and state, layout, "Clear Messages", closing that only
// hides, and the window coming back with its entries on the next message.

#include "LineFixture.h"
#include "core/Twips.h"
#include "app/MainWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/StatusPanels.h"

#include <QLabel>

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstMessagesWindow : public QObject {
    Q_OBJECT
private slots:
    void design()
    {
        TestApp t;
        MessagesWindow& m = t->messages();
        QCOMPARE(m.windowTitle(), u"Messages"_qs);
        QCOMPARE(m.cmdClearMsgs->text(), u"Clear Messages"_qs);
        QCOMPARE(m.cmdClearMsgs->toolTip(), u"Clears messages in listbox"_qs);
        QVERIFY(!m.isVisible());
        // Default place: 7965 x 2160 twips; list 140 narrower and 900 lower, button below it.
        QCOMPARE(m.width(), twipsToPixels(7965));
        QCOMPARE(m.lstMsgs->width(), twipsToPixels(7965 - 140));
        QCOMPARE(m.lstMsgs->height(), twipsToPixels(2160 - 900));
        QCOMPARE(m.cmdClearMsgs->y(), m.lstMsgs->y() + m.lstMsgs->height() + twipsToPixels(50));
    }

    void storedState_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("normal") << "0" << Qt::WindowNoState;
        QTest::newRow("minimised") << "1" << Qt::WindowMinimized;
        QTest::newRow("maximised") << "2" << Qt::WindowMaximized;
    }
    void storedState()
    {
        QFETCH(QString, min);
        QFETCH(Qt::WindowState, state);
        TestApp t([&](TestApp& a) { a.seedSettings().set(u"Messages"_qs, u"Min"_qs, min); });
        t->mainWindow().setToolValue(u"TimeStamp"_qs, 0);
        MessagesWindow& m = t->messages();
        QCOMPARE(m.windowState(), Qt::WindowStates(state));
        // The next message brings it up in that state, then the close box only hides it. (Each
        // message also queues the message code in front, an empty line while it has none.)
        t.queue(u"hello\r"_qs);
        t.drain();
        QVERIFY(m.isVisible());
        QCOMPARE(m.windowState(), Qt::WindowStates(state));
        QVERIFY(!m.close());
        QVERIFY(!m.isVisible());
        t.queue(u"again\r"_qs);
        t.drain();
        QVERIFY(m.isVisible());
        QCOMPARE(m.count(), 2);
        QCOMPARE(m.entry(0), u"hello"_qs);
        // The program's end saves the state, and the place unless minimised.
        if (state == Qt::WindowNoState)
            m.move(150, 120);
        t->mainWindow().hooks.unloadForm.value(u"frmMsgs"_qs)();
        QCOMPARE(t->settings().get(u"Messages"_qs, u"Min"_qs), min);
        const QString left = t->settings().get(u"Messages"_qs, u"optionsLeft"_qs);
        if (state == Qt::WindowNoState)
            QCOMPARE(left, u"2250"_qs);
        QCOMPARE(left.isEmpty(), state == Qt::WindowMinimized);
    }

    void offScreenComesBack()
    {
        TestApp t([](TestApp& a) {
            SettingsStore& s = a.seedSettings();
            s.set(u"Messages"_qs, u"optionsLeft"_qs, u"900000"_qs);
            s.set(u"Messages"_qs, u"optionsTop"_qs, u"900000"_qs);
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        MessagesWindow& m = t->messages();
        // In the screen's bottom right corner, wholly on it, its frame included.
        m.show();
        QCoreApplication::processEvents();
        const QRect frame = m.frameGeometry();
        QCOMPARE(frame.bottomRight(), screen.bottomRight());
        QCOMPARE(m.size(), QSize(twipsToPixels(7965), twipsToPixels(2160)));
    }

    void clearMessages()
    {
        TestApp t;
        MessagesWindow& m = t->messages();
        m.addMessage(u"a"_qs);
        m.addMessage(u"b"_qs);
        QTest::mouseClick(m.cmdClearMsgs, Qt::LeftButton);
        QCOMPARE(m.count(), 0);
    }

    // Device text is shown as it is: tags stay text.
    void plainText()
    {
        TestApp t;
        t->mainWindow().setToolValue(u"TimeStamp"_qs, 0);
        t.queue(u"<b>x</b>\r"_qs);
        t.runPass();
        QCOMPARE(t->messages().entry(0), u"<b>x</b>"_qs);
        QLabel* status = t->mainWindow().status().panel(2);
        QCOMPARE(status->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TstMessagesWindow)
#include "tst_messageswindow.moc"
