// The About window: its caption and version line, the link that follows the address box and
// lights up under the mouse, the hover watch that puts it out once the pointer has left the
// link's frame, the click that opens only web pages, the address box's selection and OK.

#include "app/FileHelpCommands.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Version.h"
#include "core/WebAddresses.h"
#include "ui/AboutWindow.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : TestApp {
    Fixture()
    {
        app().start();
        app().mainWindow().menuItem(QStringLiteral("mnuHelpAbout"))->trigger();
        about = app().fileHelpCommands().frmAbout();
        if (!QTest::qWaitForWindowExposed(about))
            qWarning("the About window was not exposed");
    }
    AboutWindow* about = nullptr;
    QColor linkColour() const { return about->lbhyperlink->palette().color(QPalette::WindowText); }
    bool underlined() const { return about->lbhyperlink->font().underline(); }
    // The pointer over the link's middle, and the link lit by a move there.
    void hover()
    {
        const QPoint mid = about->lbhyperlink->rect().center();
        const QPoint global = about->lbhyperlink->mapToGlobal(mid);
        QCursor::setPos(global);
        // A move without a button, as the window system delivers it to a tracking widget.
        QMouseEvent move(QEvent::MouseMove, mid, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(about->lbhyperlink, &move);
    }
};

}  // namespace

class TstAboutWindow : public QObject {
    Q_OBJECT
private slots:
    void load()
    {
        Fixture t;
        QVERIFY(t.about);
        QCOMPARE(t.about->windowTitle(), u"About Tracewell"_qs);
        QCOMPARE(t.about->lblVersion->text(),
                 u"Version 3 Release:%1.%2d"_qs.arg(kVersionMinor).arg(kVersionRevision));
        QCOMPARE(t.about->Text1->text(), productPageAddress());
        QVERIFY(t.about->Text1->isReadOnly());
        QCOMPARE(t.about->lbhyperlink->text(), productPageAddress());
        QCOMPARE(t.about->lbhyperlink->pos(), QPoint(0, 0));
        QCOMPARE(t.about->pichyperlink->size(), t.about->lbhyperlink->size());
        QCOMPARE(t.about->linkColor(), ColorRef(0));
        QCOMPARE(t.linkColour(), QColor(Qt::black));
        QVERIFY(!t.underlined());
        QVERIFY(!t.about->Timer1->isActive());
        QVERIFY(t.about->cmdOK->isDefault());
    }

    // The link shows what the box holds; its frame takes the link's size.
    void linkFollowsTheBox()
    {
        Fixture t;
        const QString longer = u"https://www.tracewell.example.org/a/much/longer/address/than/before"_qs;
        const int before = t.about->pichyperlink->width();
        t.about->Text1->setText(longer);
        QCOMPARE(t.about->lbhyperlink->text(), longer);
        QVERIFY(t.about->pichyperlink->width() > before);
        QCOMPARE(t.about->pichyperlink->size(), t.about->lbhyperlink->size());
    }

    void hoverLightsAndTheWatchPutsOut()
    {
        Fixture t;
        t.hover();
        QCOMPARE(t.about->linkColor(), ColorRef(0xFF0000));
        QCOMPARE(t.linkColour(), QColor(0, 0, 255));
        QVERIFY(t.underlined());
        QVERIFY(t.about->Timer1->isActive());
        QCOMPARE(t.about->Timer1->interval(), 100);
        // While the pointer stays inside the frame the watch keeps the link lit.
        t.about->Timer1_Timer();
        QCOMPARE(t.about->linkColor(), ColorRef(0xFF0000));
        // Outside the frame: black again at the next watch tick, and the watch stops.
        const QPoint outside = t.about->pichyperlink->mapToGlobal(QPoint(t.about->pichyperlink->width() + 5, -5));
        QCursor::setPos(outside);
        QTRY_COMPARE_WITH_TIMEOUT(t.about->linkColor(), ColorRef(0), 1000);
        QCOMPARE(t.linkColour(), QColor(Qt::black));
        QVERIFY(!t.underlined());
        QVERIFY(!t.about->Timer1->isActive());
    }

    void pressAndReleaseOpenTheLink()
    {
        Fixture t;
        t.hover();
        QTest::mousePress(t.about->lbhyperlink, Qt::LeftButton, {}, t.about->lbhyperlink->rect().center());
        QCOMPARE(t.about->linkColor(), ColorRef(0x0000FF));
        QCOMPARE(t.linkColour(), QColor(255, 0, 0));
        QVERIFY(t.openedUrls.isEmpty());
        QTest::mouseRelease(t.about->lbhyperlink, Qt::LeftButton, {}, t.about->lbhyperlink->rect().center());
        QCOMPARE(t.about->linkColor(), ColorRef(0xFF0000));
        QCOMPARE(t.openedUrls, QList<QUrl>{QUrl(productPageAddress())});
    }

    // Pressing an idle link does not turn it red.
    void pressWithoutHoverKeepsBlack()
    {
        Fixture t;
        t.about->lbhyperlink_MouseDown();
        QCOMPARE(t.about->linkColor(), ColorRef(0));
        t.about->lbhyperlink_MouseUp();
        QCOMPARE(t.about->linkColor(), ColorRef(0));
    }

    // Only web pages are opened from the link.
    void onlyWebPagesOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://www.tracewell.example.org/"_qs << true;
        QTest::newRow("http") << u"http://tracewell.example.org/notes"_qs << true;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << false;
        QTest::newRow("ftp") << u"ftp://tracewell.example.org/"_qs << false;
        QTest::newRow("bare path") << u"/usr/bin/xterm"_qs << false;
        QTest::newRow("no host") << u"https://"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyWebPagesOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        Fixture t;
        t.about->Text1->setText(link);
        t.about->lbhyperlink_Click();
        QCOMPARE(t.openedUrls, opens ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    }

    // A desktop that cannot open the page: no message, the window stays as it is.
    void failedOpenLeavesTheWindow()
    {
        Fixture t;
        t.openerWorks = false;
        t.about->lbhyperlink_Click();
        QCOMPARE(t.openedUrls.size(), 1);
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(t.about->isVisible());
    }

    void focusSelectsAfterTheSlashes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::newRow("address") << u"https://www.tracewell.example.org/"_qs << u"www.tracewell.example.org/"_qs;
        QTest::newRow("no slashes") << u"tracewell.example.org"_qs << QString();
    }
    void focusSelectsAfterTheSlashes()
    {
        QFETCH(QString, text);
        QFETCH(QString, selected);
        Fixture t;
        t.about->Text1->setText(text);
        t.about->cmdOK->setFocus();
        t.about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.about));
        QTest::mouseClick(t.about->Text1, Qt::LeftButton, {}, QPoint(4, t.about->Text1->height() / 2));
        QTRY_VERIFY(t.about->Text1->hasFocus());
        QTRY_COMPARE(t.about->Text1->selectedText(), selected);
    }

    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void keysClose()
    {
        QFETCH(int, key);
        Fixture t;
        t.about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.about));
        t.about->cmdOK->setFocus();
        QTest::keyClick(t.about, Qt::Key(key));
        QTRY_VERIFY(!t.app().fileHelpCommands().frmAbout());
    }
};

QTEST_MAIN(TstAboutWindow)
#include "tst_aboutwindow.moc"
