// Slider and bar objects: creation and SET through real "!POBJ" lines, "MAX", the change report
// of a slider worked with real keys and mouse, the edit gesture, and the bar's painted fill.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "link/ReceiveQueue.h"
#include "ui/LogWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// A program whose main window is shown at a fixed size, so object widgets have pixels and get
// real events.
struct Shown : ObjectFixture {
    // The order matters: the window gets its size, is shown and exposed, and then formResize()
    // runs, so objects created afterwards are laid out against the final size. Tests that look at
    // pixels or send events rely on this having finished.
    Shown()
    {
        app().mainWindow().resize(1000, 800);
        app().mainWindow().show();
        // A missed exposure is reported but does not stop the test. If a test on painting or mouse
        // input fails, look for this warning first.
        if (!QTest::qWaitForWindowExposed(&app().mainWindow()))
            qWarning("the main window was not exposed");
        app().objectHost().formResize();
    }
    // Records are counted from 1 to ObjCount, which leaves 0 free to mean "not found". The
    // comparison is exact and case-sensitive, and with duplicate names the first record wins.
    int indexOf(const QString& name)
    {
        for (int i = 1; i <= table().ObjCount; ++i)
            if (table().record(i).name == name)
                return i;
        return 0;
    }
    // The index goes to record() unchecked, so the object must have been created before a test
    // asks for it by name.
    PlotObjRec& rec(const QString& name) { return table().record(indexOf(name)); }
    ObjectControl& control(const QString& name) { return *rec(name).control; }
    QWidget* widget(const QString& name) { return rec(name).widget(); }
    // The cast gives null when the named object is not a slider, for example a bar.
    // compareSlider() checks for that before it uses the pointer.
    QSlider* slider(const QString& name) { return qobject_cast<QSlider*>(widget(name)); }
    QString buffer() { return app().rawdatain().text(); }
    // Tests call this just before a user action, so that a later look at buffer() shows what that
    // action queued and nothing older.
    void clearBuffer() { app().rawdatain().setText(QString()); }
};

// A sub-control of a slider as its style draws it.
QRect sliderPart(QSlider* s, QStyle::SubControl part)
{
    // initStyleOption is protected in QSlider. The using declaration makes it reachable through
    // Peek, yet the member pointer keeps the type of a QSlider member, so it can be applied to a
    // plain QSlider without a cast.
    struct Peek : QSlider {
        using QSlider::initStyleOption;
    };
    QStyleOptionSlider opt;
    (s->*(&Peek::initStyleOption))(&opt);
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, part, s);
}

// The event is delivered before the function returns, so the effect can be checked on the next
// line. "button" is the one that caused the event, "held" the buttons down after it: a press
// passes left and left, a move none and left, a release left and none.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The length of a bar's fill in pixels, and whether it starts at the left (across) or the
// bottom (upright) edge of the inside.
struct Fill {
    int length = 0;
    bool fromStart = true;
};
// Grabs the bar and walks one line of pixels through its middle, from the left or from the bottom
// up, counting those of the exact Highlight colour. The walk skips one pixel at either end, which
// is the border.
Fill fillOf(QWidget* bar, bool across)
{
    const QImage img = bar->grab().toImage();
    const QRgb fill = bar->palette().color(QPalette::Highlight).rgb();
    Fill f;
    const int n = (across ? img.width() : img.height()) - 2;
    for (int k = 0; k < n; ++k) {
        const QRgb px = across ? img.pixel(1 + k, img.height() / 2) : img.pixel(img.width() / 2, img.height() - 2 - k);
        if (px == fill) {
            // While the fill is unbroken from the start, the count equals the index. With fill at
            // 0, 1 and 3, the count is 2 when k is 3, so a gap is noticed; a fill that begins late
            // is caught the same way. An empty bar keeps fromStart true.
            if (f.length != k)
                f.fromStart = false;
            ++f.length;
        }
    }
    return f;
}

// The slider "s" against the row's columns minimum, maximum, spacing, value and stored (the
// record's value as text).
void sliderColumns()
{
    // A row must give its values in the order the columns are added. Both users add their own text
    // columns first and then call this, so these five come last in a row.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stored");
}
// QFETCH reads the current row by column name, so it works in a helper too. A failed check returns
// from this helper alone, which is why callers must ask currentTestFailed() afterwards.
void compareSlider(Shown& t)
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, spacing);
    QFETCH(int, value);
    QFETCH(QString, stored);
    QSlider* s = t.slider(u"s"_qs);
    QVERIFY(s);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->tickInterval(), spacing);
    // A spacing of 0 has to go with no tick marks at all, and any other spacing with visible ones.
    QCOMPARE(s->tickPosition() == QSlider::NoTicks, spacing == 0);
    QCOMPARE(s->value(), value);
    // The record is compared apart from the widget because the two may differ: after a SET of 150
    // on a range of 0 to 100 the widget stands at 100 and the record holds 150.
    QCOMPARE(variantText(t.rec(u"s"_qs).value), stored);
}

// Counts the paint events of the widget it is installed on. It returns false so that the widget
// still gets the event and paints as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace

// Qt Test runs a slot once for every row that the slot of the same name with "_data" adds. The
// tests build a new Shown for themselves, so no object table or queue carries over from one row to
// the next.
class TestSliders : public QObject {
    Q_OBJECT
private slots:
    void sliderCreation_data()
    {
        // The creation fields after "=" are left, top, width, height, minimum, maximum and value.
        // An empty field takes its default, here 0, 100 and 0 for the last three.
        QTest::addColumn<QString>("line");
        sliderColumns();
        QTest::newRow("template") << "oHSlider.s" << 0 << 100 << 10 << 0 << "0";
        // The minimum 150 is not below the default maximum 100, so the maximum becomes 150 + 100 =
        // 250. The spacing is a tenth of the range: (250 - 150) / 10 = 10.
        QTest::newRow("H: a minimum at the maximum raises it by 100")
            << "oHSlider.s=10,20,,,150" << 150 << 250 << 10 << 150 << "150";
        // The comparison uses the number before it is rounded: 99.6 is below 100, so nothing is
        // raised, and then it rounds to 100. The range is left empty and the spacing is 0.
        QTest::newRow("H: a minimum below the maximum raises nothing")
            << "oHSlider.s=10,20,,,99.6" << 100 << 100 << 0 << 100 << "100";
        QTest::newRow("V: no raise at creation") << "oVSlider.s=10,20,,,150" << 150 << 150 << 0 << 150 << "150";
        // The tenth is cut to a whole number, not rounded: 5 / 10 gives 0 and so no ticks, while
        // 99 / 10 in the next row gives 9.
        QTest::newRow("range 0 to 5") << "oHSlider.s=0,50,,,0,5" << 0 << 5 << 0 << 0 << "0";
        QTest::newRow("range 0 to 99") << "oHSlider.s=0,50,,,0,99" << 0 << 99 << 9 << 0 << "0";
        // A half goes to the even neighbour, so 12.5 becomes 12 and 13.5 becomes 14. At creation
        // the record takes the rounded number too, unlike a later SET, which keeps 12.7.
        QTest::newRow("value 12.5, ties to even") << "oHSlider.s=0,50,,,,,12.5" << 0 << 100 << 10 << 12 << "12";
        QTest::newRow("value 13.5, ties to even") << "oVSlider.s=0,50,,,,,13.5" << 0 << 100 << 10 << 14 << "14";
        // A field of blanks is not an empty field: blanks read as the number 0, whereas an empty
        // field would have left the maximum at 100.
        QTest::newRow("a maximum of blanks reads 0") << "oHSlider.s=0,50,,,,  " << 0 << 0 << 0 << 0 << "0";
        QTest::newRow("a minimum of blanks reads 0") << "oHSlider.s=0,50,,, ,50" << 0 << 50 << 5 << 0 << "0";
        QTest::newRow("leading numbers") << "oHSlider.s=0,50,,,10abc,60 x,30.5q" << 10 << 60 << 5 << 30 << "30";
    }
    void sliderCreation()
    {
        QFETCH(QString, line);
        QFETCH(int, spacing);
        Shown t;
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(t.table().ObjCount, 1);
        compareSlider(t);
        // Without this return the checks below would go on after a failure in compareSlider(), and
        // s could be null.
        if (QTest::currentTestFailed())
            return;
        QSlider* s = t.slider(u"s"_qs);
        QCOMPARE(s->pageStep(), spacing);
        QCOMPARE(s->singleStep(), 1);
        QVERIFY(s->isVisible());
        QVERIFY(t.logLines().isEmpty());
    }

    void sliderKindsAndDefaultSizes()
    {
        Shown t;
        // The blanks around the name are deliberate: the lookup of "h" below is exact, so it
        // succeeds only if creation trimmed them.
        t.line(u"!POBJ oHSlider. h "_qs);
        t.line(u"!POBJ oVSlider.v"_qs);
        QCOMPARE(t.rec(u"h"_qs).kind, u"POBJ:OHSLIDER"_qs);
        QCOMPARE(t.rec(u"v"_qs).kind, u"POBJ:OVSLIDER"_qs);
        QCOMPARE(t.control(u"h"_qs).place(), QRectF(0, 100, 15, 5));
        QCOMPARE(t.control(u"v"_qs).place(), QRectF(0, 100, 3, 15));
        QCOMPARE(t.slider(u"h"_qs)->orientation(), Qt::Horizontal);
        QCOMPARE(t.slider(u"v"_qs)->orientation(), Qt::Vertical);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
    }

    void sliderSet_data()
    {
        // The SET fields are value, minimum and maximum, in that order, unlike the creation line.
        // The rows start from a slider with the default range 0 to 100, value 0 and spacing 10.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        sliderColumns();
        const QString h = u"oHSlider"_qs, v = u"oVSlider"_qs;
        QTest::newRow("value made whole, its text kept") << h << "s=12.70" << 0 << 100 << 10 << 13 << "12.7";
        QTest::newRow("only a value: the range stays") << v << "s=40" << 0 << 100 << 10 << 40 << "40";
        // The record keeps the 150 that was asked for while the widget stops at 100. Bars behave
        // differently: their record is limited as well.
        QTest::newRow("a value beyond the range: the widget limits it")
            << h << "s=150" << 0 << 100 << 10 << 100 << "150";
        // Field 2 gives 300, which is not below the maximum 100, so the maximum becomes 400. The
        // widget's value is pushed up to 300 by its new range, but no value was set, so the record
        // stays at 0.
        QTest::newRow("H: a minimum at the maximum raises it") << h << "s=,300" << 300 << 400 << 10 << 300 << "0";
        // At SET the upright slider raises its maximum too, though it does not do so at creation.
        QTest::newRow("V: a minimum at the maximum raises it") << v << "s=,300" << 300 << 400 << 10 << 300 << "0";
        // The maximum in field 3 takes effect over the raise: it ends at 350 and not 400, and the
        // spacing is 50 / 10 = 5.
        QTest::newRow("field 3 wins over the raise") << h << "s=,300,350" << 300 << 350 << 5 << 300 << "0";
        QTest::newRow("a maximum alone") << h << "s=,,50" << 0 << 50 << 5 << 0 << "0";
        QTest::newRow("all three") << v << "s=7,5,25" << 5 << 25 << 2 << 7 << "7";
        QTest::newRow("no values") << h << "s" << 0 << 100 << 10 << 0 << "0";
        QTest::newRow("MAX takes the leading number of all the text")
            << h << "s.MAX=250,7" << 0 << 250 << 25 << 0 << "0";
        // The maximum goes below the minimum of 0, and the widget's minimum and value follow it
        // down to -5. The record's value is not touched and stays 0.
        QTest::newRow("MAX raises nothing") << v << "s.MAX=-5" << -5 << -5 << 0 << -5 << "0";
        QTest::newRow("MAX names in any case") << v << "S.max=30" << 0 << 30 << 3 << 0 << "0";
        // "s*" is taken as a literal name here, so it matches no object and the slider keeps its
        // range.
        QTest::newRow("MAX takes whole names only") << h << "s*.MAX=30" << 0 << 100 << 10 << 0 << "0";
    }
    void sliderSet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        Shown t;
        t.line(u"!POBJ "_qs + kind + u".s=0,50"_qs);
        // An unknown keyword serves as the code, since running it leaves a trace in
        // unknownKeywordsRun(). An empty list there proves that the SET ran nothing.
        t.rec(u"s"_qs).code = u"!ZZSA"_qs;
        t.line(u"!POBJ "_qs + line);
        compareSlider(t);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.slider(u"s"_qs)->pageStep(), 10);  // set at creation only
        // Writes of the program's own are no change of the user's: no code ran, nothing reported.
        QCOMPARE(t.unknownKeywordsRun(), QStringList());
        QCOMPARE(t.logLines(), QStringList());
    }

    // Both objects are named "b", the bar first. MAX has to pass over the bar and still reach the
    // slider. The records are read by number, because a lookup by name would find the bar alone.
    void maxLeavesOtherKindsAlone()
    {
        Shown t;
        t.line(u"!POBJ oHBar.b"_qs);
        t.line(u"!POBJ oVSlider.b"_qs);
        t.line(u"!POBJ b.MAX=5"_qs);
        QCOMPARE(t.table().record(1).control->maximum(), 100.0);
        QCOMPARE(t.table().record(2).control->maximum(), 5.0);
        // A name that no object has is ignored without a log line.
        t.line(u"!POBJ nobody.MAX=5"_qs);
        QCOMPARE(t.logLines(), QStringList());
    }

    // Right on the horizontal slider and Down on the upright one both raise the value by one step.
    // Down raises it because the upright slider has its minimum at the top.
    void keyReportsTheUsersChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QStringList>("run");
        const QString h = u"oHSlider"_qs, v = u"oVSlider"_qs;
        // The mark (ER) turns into a carriage return, so one code becomes two command lines. The
        // horizontal slider knows it in capitals only, the upright one in any case.
        QTest::newRow("H, line mark in capitals")
            << h << int(Qt::Key_Right) << "!ZZSA(ER)!ZZSB" << "!ZZSA\r!ZZSB\r\n" << QStringList{"ZZSA", "ZZSB"};
        QTest::newRow("H, line mark in small letters stays")
            << h << int(Qt::Key_Right) << "!ZZSA(er)!ZZSB" << "!ZZSA(er)!ZZSB\r\n" << QStringList{"ZZSA"};
        QTest::newRow("V, line mark in any case")
            << v << int(Qt::Key_Down) << "!ZZSA(er)!ZZSB" << "!ZZSA\r!ZZSB\r\n" << QStringList{"ZZSA", "ZZSB"};
        QTest::newRow("name mark in any case")
            << h << int(Qt::Key_Right) << "!ZZSA (me) (ME)" << "!ZZSA s s\r\n" << QStringList{"ZZSA"};
        QTest::newRow("an empty code queues an empty line") << v << int(Qt::Key_Down) << "" << "\r\n" << QStringList();
    }
    void keyReportsTheUsersChange()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, code);
        QFETCH(QString, queued);
        QFETCH(QStringList, run);
        Shown t;
        t.line(u"!POBJ "_qs + kind + u".s=10,60,,,,,13"_qs);
        t.rec(u"s"_qs).code = code;
        // This makes "other" the current name, so that finding "s" there after the key press
        // proves the user's change set it.
        t.line(u"!POBJ other=1"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"other"_qs);
        QSlider* s = t.slider(u"s"_qs);
        s->setFocus();
        t.clearBuffer();
        QTest::keyClick(s, Qt::Key(key));
        QCOMPARE(s->value(), 14);
        QCOMPARE(t.rec(u"s"_qs).value.toInt(), 14);
        QCOMPARE(t.table().ObjCurName.toString(), u"s"_qs);
        // The queue must be compared before drain(), which consumes it by running the lines. The
        // list of keywords run is checked after that.
        QCOMPARE(t.buffer(), queued);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), run);
    }

    // A drag reports once, at its release; the V slider's minimum is at its top end.
    void dragReportsOnceAtRelease_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addRow("across") << "oHSlider.s=10,20,40,10";
        QTest::addRow("upright") << "oVSlider.s=50,50,5,40";
    }
    void dragReportsOnceAtRelease()
    {
        QFETCH(QString, line);
        Shown t;
        t.line(u"!POBJ "_qs + line);
        t.rec(u"s"_qs).code = u"!ZZSA"_qs;
        QSlider* s = t.slider(u"s"_qs);
        const bool across = s->orientation() == Qt::Horizontal;
        const QRect handle = sliderPart(s, QStyle::SC_SliderHandle);
        // The thumb of value 0 sits at the left end, or at the top end of the upright one.
        if (across)
            QVERIFY(handle.center().x() < s->width() / 4);
        else
            QVERIFY2(handle.center().y() < s->height() / 4, qPrintable(QString::number(handle.center().y())));
        t.clearBuffer();
        const QPoint from = handle.center();
        // The target is the last pixel along the slider, far enough to reach the maximum of 100
        // whatever the thumb's size.
        const QPoint to = across ? QPoint(s->width() - 1, from.y()) : QPoint(from.x(), s->height() - 1);
        sendMouse(s, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 8; ++k)
            sendMouse(s, QEvent::MouseMove, from + (to - from) * k / 8, Qt::NoButton, Qt::LeftButton);
        // With the button still down, neither the queue nor the record may have changed. Both
        // follow at the release.
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(t.rec(u"s"_qs).value.toInt(), 0);
        sendMouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(s->value(), 100);
        QCOMPARE(t.rec(u"s"_qs).value.toInt(), 100);
        QCOMPARE(t.buffer(), u"!ZZSA\r\n"_qs);
    }

    void clickOnTheTrackReportsAtOnce()
    {
        Shown t;
        t.line(u"!POBJ oHSlider.s=10,20,40,10"_qs);
        t.rec(u"s"_qs).code = u"!ZZSA"_qs;
        QSlider* s = t.slider(u"s"_qs);
        const QRect groove = sliderPart(s, QStyle::SC_SliderGroove);
        t.clearBuffer();
        // The click lands near the far end of the groove, well past the thumb at 0. The value is
        // expected to move by one page step of 10, not to jump to the pointer.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(groove.right() - 2, groove.center().y()));
        QCOMPARE(s->value(), 10);  // one page
        QCOMPARE(t.buffer(), u"!ZZSA\r\n"_qs);
    }

    void editGesture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("made");
        // Only Shift with the right button, and no further modifier, is expected to select the
        // object. The other three rows per kind show that a different button, no Shift, or an
        // added Ctrl does nothing.
        for (const char* kind : {"oHSlider", "oVSlider", "oHBar", "oVBar"}) {
            QTest::addRow("%s, Shift + right", kind) << kind << int(Qt::RightButton) << int(Qt::ShiftModifier) << true;
            QTest::addRow("%s, Shift + left", kind) << kind << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
            QTest::addRow("%s, right alone", kind) << kind << int(Qt::RightButton) << int(Qt::NoModifier) << false;
            QTest::addRow("%s, Shift + Ctrl + right", kind)
                << kind << int(Qt::RightButton) << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
        }
    }
    void editGesture()
    {
        QFETCH(QString, kind);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, made);
        Shown t;
        t.line(u"!POBJ "_qs + kind + u".x=10,50,20,20"_qs);
        t.rec(u"x"_qs).code = u"!ZZSA"_qs;
        t.line(u"!POBJ oHBar.other"_qs);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        QWidget* w = t.widget(u"x"_qs);
        // The object's mouse events stay with it: the object area under it hears none.
        int areaEvents = 0;
        const auto heard = [&areaEvents](int, int, double, double) { ++areaEvents; };
        t->objectHost().PicBack()->setMouseHandlers(heard, {}, heard);
        t.clearBuffer();
        QTest::mouseClick(w, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), QPoint(2, 2));
        // "x" was created first and so is record 1. When the gesture is not made, the current
        // object must still be the -4 checked above.
        QCOMPARE(t.table().ObjCurrent, made ? 1 : -4);
        QCOMPARE(areaEvents, 0);
        // Sliders are left out of this check because a plain click can change their value and so
        // queue their code.
        if (kind.endsWith(u"Bar"_qs))
            QCOMPARE(t.buffer(), QString());  // nothing a user does to a bar queues its code
    }

    void barCreation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored");
        // At creation a bar's value has an upper limit but no lower one: 80 over a maximum of 50
        // becomes 50, while -5 in the next row stays -5.
        QTest::newRow("a value above the maximum becomes it") << "oHBar.b=10,10,,,50,80" << 50.0 << 50.0 << "50";
        QTest::newRow("no lower limit at creation") << "oHBar.b=10,10,,,,-5" << 100.0 << -5.0 << "-5";
        QTest::newRow("template") << "oVBar.b" << 100.0 << 0.0 << "0";
        // The empty value defaults to 0, which lies above the maximum of -10 and is therefore
        // lowered to -10.
        QTest::newRow("an empty value below a maximum under 0") << "oHBar.b=0,0,,,-10" << -10.0 << -10.0 << "-10";
        QTest::newRow("a value of blanks reads 0") << "oVBar.b=0,0,,,50,  " << 50.0 << 0.0 << "0";
        QTest::newRow("a maximum of blanks reads 0") << "oHBar.b=0,0,,,  ,7" << 0.0 << 0.0 << "0";
        // The bar holds the nearest single-precision number to 12.3, so the expected double has to
        // be made from 12.3f. The text form still reads "12.3".
        QTest::newRow("single precision") << "oHBar.b=0,0,,,100,12.3" << 100.0 << double(12.3f) << "12.3";
        QTest::newRow("leading numbers") << "oHBar.b=0,0,,,60 kg,40.5%" << 60.0 << 40.5 << "40.5";
    }
    void barCreation()
    {
        QFETCH(QString, line);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(QString, stored);
        Shown t;
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(t.table().ObjCount, 1);
        ObjectControl& bar = t.control(u"b"_qs);
        QCOMPARE(bar.maximum(), maximum);
        QCOMPARE(bar.value(), value);
        QCOMPARE(bar.minimum(), 0.0);
        QCOMPARE(variantText(t.rec(u"b"_qs).value), stored);
        QVERIFY(bar.isVisible());
        QVERIFY(t.logLines().isEmpty());
    }

    void barKindsSizesAndFocus()
    {
        Shown t;
        t.line(u"!POBJ oHSlider.s"_qs);
        // The slider is given the focus first so that the move to the new bar shows: creating a
        // bar takes the focus.
        t.slider(u"s"_qs)->setFocus();
        t.line(u"!POBJ oHBar.h"_qs);
        QCOMPARE(QApplication::focusWidget(), t.widget(u"h"_qs));
        t.line(u"!POBJ oVBar.v"_qs);
        QCOMPARE(QApplication::focusWidget(), t.widget(u"v"_qs));
        QCOMPARE(t.rec(u"h"_qs).kind, u"POBJ:OHBAR"_qs);
        QCOMPARE(t.rec(u"v"_qs).kind, u"POBJ:OVBAR"_qs);
        QCOMPARE(t.control(u"h"_qs).place(), QRectF(0, 100, 15, 3));
        QCOMPARE(t.control(u"v"_qs).place(), QRectF(0, 100, 3, 15));
        QCOMPARE(t.control(u"v"_qs).tip(), QString());
    }

    void barSet_data()
    {
        // The SET fields of a bar are value and maximum. The rows start from a value of 70 and a
        // maximum of 100.
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("above the maximum") << "b=150" << 100.0 << 100.0 << "100";
        QTest::newRow("below 0") << "b=-3" << 100.0 << 0.0 << "0";
        QTest::newRow("a real value") << "b=12.25" << 100.0 << 12.25 << "12.25";
        // With no value given, the new maximum limits the record from 70 to 40, but the widget's
        // value is left at 70.
        QTest::newRow("a maximum below the value: the widget unwritten") << "b=,40" << 40.0 << 70.0 << "40";
        QTest::newRow("a maximum above the value") << "b=,200" << 200.0 << 70.0 << "70";
        // The upper limit is applied before the lower one: 70 is cut to -10 and then lifted to 0.
        // In the other order the record would end at -10.
        QTest::newRow("a maximum below 0") << "b=,-10" << -10.0 << 70.0 << "0";
        // The new maximum counts for the value in the same line, so 50 is limited to 20 and not
        // compared with the old 100.
        QTest::newRow("value and maximum") << "b=50,20" << 20.0 << 20.0 << "20";
        QTest::newRow("a leading number") << "b=30 l" << 100.0 << 30.0 << "30";
        QTest::newRow("blanks read 0") << "b= " << 100.0 << 0.0 << "0";
        QTest::newRow("no values") << "b" << 100.0 << 70.0 << "70";
        QTest::newRow("a huge value") << "b=1e30" << 100.0 << 100.0 << "100";
    }
    void barSet()
    {
        QFETCH(QString, line);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(QString, stored);
        Shown t;
        t.line(u"!POBJ oHBar.b=0,50,,,100,70"_qs);
        t.rec(u"b"_qs).code = u"!ZZSA"_qs;
        t.line(u"!POBJ "_qs + line);
        ObjectControl& bar = t.control(u"b"_qs);
        QCOMPARE(bar.maximum(), maximum);
        QCOMPARE(bar.value(), value);
        QCOMPARE(variantText(t.rec(u"b"_qs).value), stored);
        QCOMPARE(t.unknownKeywordsRun(), QStringList());
        QCOMPARE(t.logLines(), QStringList());
    }

    void barFill_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("set");
        QTest::addColumn<double>("share");
        const QString h = u"oHBar.b=0,50,50,10"_qs, v = u"oVBar.b=0,90,10,50"_qs;
        QTest::newRow("across, a real value") << h << "b=12.25" << 0.1225;
        QTest::newRow("across, empty") << h << "b=0" << 0.0;
        QTest::newRow("across, full") << h << "b=100" << 1.0;
        QTest::newRow("across, a maximum of 0 draws nothing") << h << "b=,0" << 0.0;
        // The second line "b" has no values and changes nothing, so the -5 from creation is what
        // gets painted.
        QTest::newRow("across, a negative creation value draws nothing") << u"oHBar.b=0,50,50,10,,-5"_qs << "b" << 0.0;
        QTest::newRow("upright, a quarter") << v << "b=25" << 0.25;
        QTest::newRow("upright, above the maximum") << v << "b=150" << 1.0;
        // Value and maximum arrive together, so the share is 30 / 60 = 0.5.
        QTest::newRow("upright, a new maximum") << v << "b=30,60" << 0.5;
    }
    void barFill()
    {
        QFETCH(QString, create);
        QFETCH(QString, set);
        QFETCH(double, share);
        Shown t;
        t.line(u"!POBJ "_qs + create);
        t.line(u"!POBJ "_qs + set);
        QWidget* bar = t.widget(u"b"_qs);
        const bool across = create.startsWith(u"oH"_qs);
        // The two border pixels are taken off as in fillOf(), so both lengths measure the same
        // inside.
        const int length = (across ? bar->width() : bar->height()) - 2;
        QVERIFY(length > 100);
        const Fill f = fillOf(bar, across);
        // One pixel of tolerance allows for rounding the share to whole pixels. The check that the
        // length exceeds 100 keeps that pixel below one percent.
        QVERIFY2(std::abs(f.length - share * length) <= 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(f.length).arg(length)));
        QVERIFY(f.fromStart);
    }

    // Devices set bars many times a second: a write repaints only when the fill it draws
    // changes, and writes between two paints make one paint.
    void barRepaintsOnlyWhenTheFillChanges()
    {
        Shown t;
        t.line(u"!POBJ oHBar.b=0,50,50,10,100,50"_qs);
        QWidget* bar = t.widget(u"b"_qs);
        PaintCounter counter;
        bar->installEventFilter(&counter);
        // Forces one paint to be sure the filter is counting, then the wait lets paints left over
        // from the creation pass before the count is reset.
        bar->update();
        QTRY_VERIFY(counter.paints > 0);
        QTest::qWait(50);
        counter.paints = 0;
        // The value moves by a ten-thousandth of a percent of the range, far less than a pixel,
        // and the next line sets the maximum it already has. Neither may cause a paint.
        t.line(u"!POBJ b=50.0001"_qs);
        t.line(u"!POBJ b=,100"_qs);
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        QString lines;
        // Ten writes run from 53 to 80, all drained before the event loop can paint, so their
        // updates merge into one.
        for (int k = 1; k <= 10; ++k)
            lines += QStringLiteral("!POBJ b=%1\r\n").arg(50 + 3 * k);
        t.queue(lines);
        t.drain();
        QTRY_COMPARE(counter.paints, 1);
        // The wait after the first paint gives a second one time to arrive, which the next
        // comparison would then catch.
        QTest::qWait(50);
        QCOMPARE(counter.paints, 1);
        QCOMPARE(t.control(u"b"_qs).value(), 80.0);
    }

    void limitReports()
    {
        Shown t;
        QString lines;
        // Repeating one name is allowed and adds a new record every time, so 512 equal lines fill
        // the table.
        for (int k = 0; k < 512; ++k)
            lines += u"!POBJ oVBar.x\r\n"_qs;
        t.queue(lines);
        t.drain(1000);
        QCOMPARE(t.table().ObjCount, 512);
        const QString text = u"Maximum number of objects defined-512"_qs;
        for (const char* kind : {"oHBar", "oVBar", "oHSlider", "oVSlider"}) {
            // The log is emptied for each kind so that exactly one line, the report of this
            // refused creation, is left to compare.
            t->logWindow().clearLog();
            t.line(u"!POBJ "_qs + QLatin1String(kind) + u".y"_qs);
            QCOMPARE(t.table().ObjCount, 512);
            const QStringList log = t.logLines();
            QCOMPARE(log.size(), 1);
            // ">" time " " and the text; the H bar's text has one blank of its own in front.
            const bool blank = QLatin1String(kind) == QLatin1String("oHBar");
            QVERIFY2(log.first().endsWith((blank ? u"  "_qs : u" "_qs) + text), qPrintable(log.first()));
            // The check above also accepts a line with two blanks, since that ends with one blank
            // and the text as well. This one makes sure that the other three kinds have no extra
            // blank.
            QVERIFY(blank || !log.first().endsWith(u"  "_qs + text));
        }
    }
};

QTEST_MAIN(TestSliders)
#include "tst_sliders.moc"
