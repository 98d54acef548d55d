// Text from outside shown in the program's windows: a board's question, the exit and connect
// texts, message and input boxes, the request dialogs, object captions and tips, the title, the
// status panel, and a label built without a word about it. Each shows its text as written: no
// tag in it is read, and no file that an "<img src=...>" names is opened.

#include "BoxUser.h"
#include "LinkFixture.h"
#include "NotAFile.h"
#include "ObjectFixture.h"
#include "ShownText.h"
#include "Watchdog.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "link/Link.h"
#include "ui/RequestDialogs.h"
#include "ui/StatusPanels.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

using namespace tw;
using tw::test::ShownText;

namespace {

// The program's boxes are real windows here: no answerer stands in.
void realBoxes(tw::test::TestApp& t)
{
    Dialogs& d = t->dialogs();
    d.setRecorder({});
    d.setYesNoAnswerer({});
    d.setAnswerer({});
}

// What shows the text of a box that is up: a message box's label, an input box's prompt, a
// request dialog's text.
QWidget* boxText(QWidget& box)
{
    if (auto* m = qobject_cast<QMessageBox*>(&box))
        return m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (qobject_cast<QInputDialog*>(&box))
        return box.findChild<QLabel*>();
    if (auto* r = qobject_cast<RequestDialog*>(&box))
        return r->lblDeviceReqDat;
    return nullptr;
}

}  // namespace

class TstPlainText : public QObject {
    Q_OBJECT
private slots:
    void outsideTextIsShownAsWritten_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");  // "@" stands for the name of a file that must not be read
        const char* roads[] = {"!YNRQ", "!EERR at File > Exit while connected", "!CERR at a failed connect",
                               "a message box", "an input box", "!UMSG", "!REQD", "!MREQ", "a label object",
                               "a button object", "a check box object", "an object's tip", "!TITL",
                               "the status panel", "a label built anywhere"};
        for (const char* road : roads) {
            QTest::addRow("%s, bold", road) << road << "<b>x</b>";
            QTest::addRow("%s, an image", road) << road << "<img src=@> Please disconnect";
        }
    }
    // The widget that shows the text shows the characters written, as plain text, and the file
    // the image names is never opened (it is a pipe: an opening would also wait on it).
    void outsideTextIsShownAsWritten()
    {
        QFETCH(QString, road);
        QFETCH(QString, text);
        const tw::test::Watchdog dog(QTest::currentDataTag());
        tw::test::ObjectFixture t;
        const tw::test::WatchedPipe pipe(t.documentsDir() + QStringLiteral("picture.png"));
        QVERIFY(pipe.made());
        text.replace(u'@', t.documentsDir() + QStringLiteral("picture.png"));
        realBoxes(t);
        MainWindow& w = t->mainWindow();
        w.show();

        QString expected = text;
        ShownText seen;
        QPointer<QWidget> shower;  // a widget that stays, read once the road is taken
        // A box holds its step until answered: it is read while it is up, then closed.
        tw::test::NextBox user([&](QWidget& box) {
            seen = tw::test::shownText(boxText(box));
            qobject_cast<QDialog*>(&box)->reject();
        }, 30000);
        if (road == u"!YNRQ") {
            expected = u' ' + text;  // the separator's blank kept
            t.run(u"!YNRQ "_qs + text + u",!ZZYA,!ZZNA\r"_qs);
            QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZNA"_qs});
        } else if (road.startsWith(u"!EERR")) {
            t.run(u"!EERR "_qs + text + u'\r');
            t.check(QStringLiteral("mnuConnect"));
            w.menuItem(QStringLiteral("mnuFileExit"))->trigger();
            QVERIFY(w.isVisible());  // refused while connected
            t.check(QStringLiteral("mnuConnect"), false);
        } else if (road.startsWith(u"!CERR")) {
            tw::test::serialOptions(t, QStringLiteral("/nonexistent/tracewell-port"));
            t.run(u"!CERR "_qs + text + u'\r');
            t->link().mnuConnect_Click();
        } else if (road == u"a message box") {
            t->dialogs().msgBox(text);
        } else if (road == u"an input box") {
            t->dialogs().inputBox(text);
        } else if (road == u"!UMSG") {
            t.run(u"!UMSG 0,"_qs + text + u'\r');
            if (RequestDialog* d = t->requests().dialog(RequestDialog::Kind::DeviceMsg))
                shower = d->lblDeviceReqDat;
        } else if (road == u"!REQD") {
            t.run(u"!REQD 5,0,"_qs + text + u'\r');
            if (RequestDialog* d = t->requests().dialog(RequestDialog::Kind::GetVal))
                shower = d->lblDeviceReqDat;
        } else if (road == u"!MREQ") {
            t.run(u"!MREQ 7,0,"_qs + text + u",7\r"_qs);  // a box: it waits for its answer
        } else if (road.endsWith(u" object")) {
            const QString kind = road == u"a label object" ? u"oLabel"_qs
                                 : road == u"a button object" ? u"oButton"_qs
                                                              : u"oCheck"_qs;
            t.line(u"!POBJ "_qs + kind + u".thing=5,50,,,"_qs + text);
            QCOMPARE(t.table().ObjCount, 1);
            shower = t.table().record(1).widget();
        } else if (road == u"an object's tip") {
            t.line(u"!POBJ oCheck.Lamp=5,80"_qs);
            t.line(u"!POBJ Lamp.TIP="_qs + text);
            QToolTip::hideText();
            shower = tw::test::shownTip(*t.table().record(1).widget());
        } else if (road == u"!TITL") {
            expected = u' ' + text;  // the separator's blank kept
            t.run(u"!TITL "_qs + text + u'\r');
            seen = {tw::test::shownTitle(w), true, true};
        } else if (road == u"the status panel") {
            w.statusReport(text);
            expected = t.status();  // the time in front
            QVERIFY(expected.endsWith(text));
            shower = w.sbStatusBar->panel(2);
        } else {
            shower = new QLabel(text, &w);
            shower->show();
        }
        QVERIFY2(!user.gaveUp(), user.failure(road).constData());
        if (shower) {
            shower->show();
            QCoreApplication::processEvents();
            seen = tw::test::shownText(shower);
        }
        QToolTip::hideText();
        QVERIFY2(seen.found, "no widget showed the text");
        QCOMPARE(seen.text, expected);
        QVERIFY(seen.plain);
        QCOMPARE(pipe.readers(), 0);
    }
};

QTEST_MAIN(TstPlainText)
#include "tst_plaintext.moc"
