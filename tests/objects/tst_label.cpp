// Label objects: creation from "!POBJ oLabel" lines, SET, the click that queues the code and
// the mouse release with its edit gesture.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "plot/PictureBox.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

QLabel* labelOf(ObjectFixture& t, int i) { return qobject_cast<QLabel*>(t.table().record(i).widget()); }

}  // namespace

class TestLabel : public QObject {
    Q_OBJECT
private slots:
    void createsWithDefaults()
    {
        ObjectFixture t;
        t.line(u"!POBJ oLabel.l1=5,50"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OLABEL"_qs);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(5, 50, 10, 3));
        QCOMPARE(r.value, QVariant(u"l1"_qs));
        QCOMPARE(r.fontSize, qint16(9));
        QLabel* label = labelOf(t, 1);
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), t->objectHost().PicBack());
        QCOMPARE(label->text(), u"l1"_qs);
        QVERIFY(label->wordWrap());
        QVERIFY(!label->isHidden());
        ObjectControl& c = *r.control;
        QCOMPARE(c.alignment(), 2);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        QCOMPARE(c.backStyle(), 0);
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(c.backColor(), t->objectHost().buttonFace());
        QCOMPARE(c.foreColor(), qbColor(0));
        QCOMPARE(c.border(), 0);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QCOMPARE(c.tip(), QString());
        QCOMPARE(label->font().pointSizeF(), t.objects().scaledFontSize(9));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void creationFields_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("back");  // palette index, -1: the button face and transparent
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("20 high: left") << "5,50,10,20" << "l" << "l" << 0 << -1 << 0 << 0 << 9;
        QTest::newRow("10 high: left") << "5,50,10,10" << "l" << "l" << 0 << -1 << 0 << 0 << 9;
        QTest::newRow("9.5 high: centred") << "5,50,10,9.5" << "l" << "l" << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("back 7: transparent") << "5,50,,,Hi,7" << "Hi" << "Hi" << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("back 15: opaque white") << "5,50,,,Hi,15" << "Hi" << "Hi" << 2 << 15 << 0 << 0 << 9;
        QTest::newRow("back 4: opaque dark red") << "5,50,,,Hi,4,14" << "Hi" << "Hi" << 2 << 4 << 14 << 0 << 9;
        QTest::newRow("border, blanks around") << "5,50,,,Hi,,,, 1 " << "Hi" << "Hi" << 2 << -1 << 0 << 1 << 9;
        QTest::newRow("border 2 is none") << "5,50,,,Hi,,,,2" << "Hi" << "Hi" << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("a blank caption stays") << "5,50,,,  " << "  " << "  " << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("line marks") << "5,50,,,up\\ndown" << "up\ndown" << "up\\ndown" << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("markup is text") << "5,50,,,<b>x</b>" << "<b>x</b>" << "<b>x</b>" << 2 << -1 << 0 << 0 << 9;
        QTest::newRow("blank font size reads 0") << "5,50,,,Hi,,,  " << "Hi" << "Hi" << 2 << -1 << 0 << 0 << 0;
        QTest::newRow("font size made whole") << "5,50,,,Hi,,,13.5" << "Hi" << "Hi" << 2 << -1 << 0 << 0 << 14;
    }
    void creationFields()
    {
        QFETCH(QString, fields);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(int, alignment);
        QFETCH(int, back);
        QFETCH(int, fore);
        QFETCH(int, border);
        QFETCH(int, fontSize);
        ObjectFixture t;
        t.line(u"!POBJ oLabel.l="_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        const ObjectControl& c = *r.control;
        QLabel* label = labelOf(t, 1);
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(r.value, QVariant(value));
        QCOMPARE(c.alignment(), alignment);
        QCOMPARE(c.backStyle(), back < 0 ? 0 : 1);
        QCOMPARE(c.backColor(), back < 0 ? t->objectHost().buttonFace() : qbColor(back));
        QCOMPARE(c.foreColor(), qbColor(fore));
        QCOMPARE(c.border(), border);
        QCOMPARE(int(r.fontSize), fontSize);
    }

    void creationThatFailsLeavesNothing_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::newRow("back 16") << "5,50,,,Hi,16";
        QTest::newRow("text -1") << "5,50,,,Hi,,-1";
        QTest::newRow("font size beyond 16 bits") << "5,50,,,Hi,,,99999";
    }
    void creationThatFailsLeavesNothing()
    {
        QFETCH(QString, fields);
        ObjectFixture t;
        const QString line = u"oLabel.l="_qs + fields;
        t.line(u"!POBJ "_qs + line);
        QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 0);
        QVERIFY(t->objectHost().PicBack()->findChildren<QLabel*>().isEmpty());
    }

    void setSteps()
    {
        ObjectFixture t;
        t.line(u"!POBJ oLabel.l1=5,50"_qs);
        const PlotObjRec& r = t.table().record(1);
        const ObjectControl& c = *r.control;
        QLabel* label = labelOf(t, 1);
        const QColor face = toQColor(t->objectHost().buttonFace());
        struct Step {
            QString values;
            QString shown;
            QString value;
            int backStyle;
            QColor back;
            bool fails;
        };
        const Step steps[] = {
            {u",14"_qs, u"l1"_qs, u"l1"_qs, 1, QColor(255, 255, 0), false},
            {u",7"_qs, u"l1"_qs, u"l1"_qs, 0, face, false},
            {u"up\\ndown"_qs, u"up\ndown"_qs, u"up\\ndown"_qs, 0, face, false},
            {u"a,b"_qs, u"a"_qs, u"a"_qs, 1, QColor(0, 0, 0), false},
            {u",3"_qs, u"a"_qs, u"a"_qs, 1, QColor(0, 128, 128), false},
            // A colour outside the palette leaves it opaque in its old colour.
            {u" ,16"_qs, u" "_qs, u" "_qs, 1, QColor(0, 128, 128), true},
            {u",7"_qs, u" "_qs, u" "_qs, 0, face, false},
            {u",16"_qs, u" "_qs, u" "_qs, 1, face, true},
        };
        for (const Step& s : steps) {
            t->mainWindow().setStatusText(QString());
            const QString line = u"l1.Set="_qs + s.values;
            t.line(u"!POBJ "_qs + line);
            QCOMPARE(label->text(), s.shown);
            QCOMPARE(r.value, QVariant(s.value));
            QCOMPARE(c.backStyle(), s.backStyle);
            QCOMPARE(toQColor(c.backColor()), s.back);
            QCOMPARE(t.status().endsWith(u"Object Error:  "_qs + line), s.fails);
        }
    }

    void setTextColourAndPoints()
    {
        ObjectFixture t;
        t.line(u"!POBJ oLabel.l1=5,50,,,Hi,,,,1"_qs);
        const PlotObjRec& r = t.table().record(1);
        t.line(u"!POBJ l1=,,12,20"_qs);
        QCOMPARE(r.control->foreColor(), qbColor(12));
        // Points as given, not scaled and not kept as the base size.
        QCOMPARE(r.control->font().pointSizeF(), 20.0);
        QCOMPARE(r.fontSize, qint16(9));
        t.line(u"!POBJ l1=,,,0"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  l1=,,,0"_qs));
        QCOMPARE(r.control->font().pointSizeF(), 20.0);
        // Neither SET nor MOVE changes the border or the alignment.
        t.line(u"!POBJ l1.M=,,,40"_qs);
        t.line(u"!POBJ l1=x,2,3,8"_qs);
        QCOMPARE(r.control->border(), 1);
        QCOMPARE(r.control->alignment(), 2);
    }

    void click()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oLabel.l1=5,50,20,10"_qs);
        PlotObjRec& r = t.table().record(1);
        r.code = u"!A(ER)(me)(er)(ME)"_qs;
        QLabel* label = labelOf(t, 1);
        t.table().ObjCurName = u"Before"_qs;
        t->rawdatain().setText(QString());
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        // "(ER)" in capitals only, "(ME)" in any case.
        QCOMPARE(t.buffer(), u"!A\rl1(er)l1\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"l1"_qs);
        QCOMPARE(r.value, QVariant(u"l1"_qs));

        // The right button is no click; neither is a release away from the label.
        t->rawdatain().setText(QString());
        QTest::mouseClick(label, Qt::RightButton, {}, label->rect().center());
        QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().bottomRight() + QPoint(5, 5));
        QCOMPARE(t.buffer(), QString());
    }

    void mouseStaysWithTheLabel()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oLabel.l1=5,50,20,10"_qs);
        t.table().record(1).code = u"!A"_qs;
        QLabel* label = labelOf(t, 1);
        MouseCount behind(t->objectHost().PicBack());
        t->rawdatain().setText(QString());
        // A double click is one click: press, release, double click, release.
        const QPoint at = label->rect().center();
        QTest::mouseClick(label, Qt::LeftButton, {}, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), label->mapToGlobal(QPointF(at)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &second);
        QTest::mouseRelease(label, Qt::LeftButton, {}, at);
        QCOMPARE(t.buffer(), u"!A\r\n"_qs);
        QTest::mouseClick(label, Qt::RightButton, {}, label->rect().center());
        QCOMPARE(behind.count, 0);
    }

    void releaseSuppressesSpansAroundTheEditGesture()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oLabel.l1=5,50,20,10"_qs);
        QLabel* label = labelOf(t, 1);
        QList<bool> during;
        t->mainObjectHost().editor.Load_object = [&](int&) { during << t->state().spanSuppress; };
        t->state().spanSuppress = true;
        QTest::mouseClick(label, Qt::RightButton, Qt::ShiftModifier, label->rect().center());
        QCOMPARE(during, QList<bool>{true});
        QCOMPARE(t.table().ObjCurrent, 1);
        QVERIFY(!t->state().spanSuppress);
    }
};

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
