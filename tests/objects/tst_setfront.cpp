// SET's front (the background, the timer objects, every matching object) and the object area's
// own events: drops, pointer moves and releases over the area, and the timer objects' ticks.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectAreaEvents.h"
#include "app/ObjectHostImpl.h"
#include "core/RunError.h"
#include "link/ReceivePump.h"
#include "macro/MacValues.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectDrag.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// A kind made of the creation steps every kind shares: a push button placed on the area. Its
// SET writes "name=field 1" into `sets`, and `endOn` names an object whose SET ends the
// instruction.
struct StepKind {
    // In the order of the visits, so a comparison checks the order as well as the choice of
    // objects.
    QStringList sets;
    QString endOn;
    // Runs after the entry in `sets` is made, so an object whose SET throws is still listed.
    std::function<void(int index)> onSet;

    // The handlers keep `this` and `o`, so both must live as long as an instruction can reach the
    // kind. `keyword` is in capitals, while lines may write it in any case.
    void registerAs(Objects& o, const QString& keyword)
    {
        ObjectKind k;
        k.keyword = keyword;
        k.defaultSize = QSizeF(10, 8);
        k.makeControl = [](PictureBox* area) { return std::make_shared<ObjectControl>(new QPushButton(area), area); };
        k.create = [&o, keyword](ObjectCall&, const QString& name) {
            // Looked up again by keyword at the time of the call, because `k` itself is moved away
            // when the kind is registered.
            const ObjectKind& kind = *o.kind(keyword);
            // Asked before a widget exists, so that a full table leaves no stray button on the
            // area.
            if (!o.underLimit())
                return;
            // The order matters: the default size comes before place() works out the rectangle,
            // and the record is entered last, so a step that throws leaves no record.
            o.defaultSize(kind);
            auto control = o.newControl(kind);
            const QRectF place = o.place(*control);
            o.showNew(*control);
            o.enter(control, name, kind, place);
        };
        k.set = [this, &o](ObjectCall& call, int i) {
            const QString name = o.table().record(i).name;
            sets << name + u'=' + call.field(1);
            if (onSet)
                onSet(i);
            // Set after the entry was made: the object named by `endOn` is still listed, and the
            // ones after it are not.
            if (name == endOn)
                call.ended = true;
        };
        o.registerKind(std::move(k));
    }
};

// What the object editor was asked to do: the index of each load, and how often it was focused or
// shown.
struct EditorCalls {
    QList<int> loads;
    int focus = 0;
    int shown = 0;
};

// Exchanges the editor's hooks for counters. They refer to `calls`, which must outlive the last
// event sent to the area. The cast is unchecked and relies on the program's host being a
// MainObjectHost.
void watchEditor(App& app, EditorCalls& calls)
{
    auto& editor = static_cast<MainObjectHost&>(app.objectHost()).editor;
    editor.Load_object = [&calls](int& index) { calls.loads << index; };
    editor.focusName = [&calls] { ++calls.focus; };
    editor.show = [&calls] { ++calls.shown; };
}

// Counts in the log and not in the status text, which holds just the latest message; tests compare
// the number before and after a line.
int objectReports(const ObjectFixture& t)
{
    int n = 0;
    for (const QString& l : t.logLines())
        n += l.contains(u"Object Error:"_qs) ? 1 : 0;
    return n;
}

PictureBox& area(ObjectFixture& t) { return *t->objectHost().PicBack(); }

// A real area size, so that pixels and area units map as on screen.
void fitArea(ObjectFixture& t)
{
    // 400 by 300 pixels for 100 by 100 units makes a unit 4 pixels wide and 3 high, so mixing up
    // the axes gives wrong numbers.
    area(t).resize(400, 300);
    area(t).setScale(0, 0, 100, 100);
}

// With the size from fitArea, (25, 75) becomes the pixel (100, 225).
QPointF pixelOf(PictureBox& a, double x, double y) { return {a.toPixelX(x), a.toPixelY(y)}; }

// A drop of `data` at (x, y) in area units, as the window system delivers it to the area.
bool drop(ObjectFixture& t, const QMimeData& data, double x, double y)
{
    // Sends the enter event first, as Qt does, and the drop only if the area accepted the enter.
    // False therefore means refused at either step, and true does not say that the drop had an
    // effect.
    PictureBox& a = area(t);
    const QPointF p = pixelOf(a, x, y);
    QDragEnterEvent enter(p.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&a, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent e(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&a, &e);
    return e.isAccepted();
}

// `button` is the one that caused the event and `buttons` those held after it: a release of the
// last button has Qt::NoButton there, and so has `button` in a move.
void mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, keys);
    QCoreApplication::sendEvent(&w, &e);
}

// The text still waiting in the input buffer, the next line first.
QString front(ObjectFixture& t) { return t->rawdatain().text(); }

// A program with a sized area, the step kind as buttons and the editor's calls watched.
struct AreaFixture : ObjectFixture {
    // Both are referred to by the handlers installed in the constructor, so they are members and
    // live as long as the fixture.
    StepKind kind;
    EditorCalls editor;
    AreaFixture()
    {
        // The base class is complete at this point, so the program exists. Registering OBUTTON
        // puts the step kind in the place of the program's own button.
        fitArea(*this);
        kind.registerAs(objects(), QStringLiteral("OBUTTON"));
        watchEditor(app(), editor);
    }
};

}  // namespace

// The tests follow the order in which SET works: the background and the timer objects, then the
// objects that match. After them come the mouse and drop events of the area.
class TestSetFront : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------------ the background colour

    void backgroundColourForm_data()
    {
        // `value` is the text after "oBack=".
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("colour");  // palette index; -1 the window's colour; -2 kept
        QTest::addColumn<bool>("reported");
        QTest::newRow("palette") << "12" << 12 << false;
        // Just 7 itself means the window's colour. 7.4, further down, is not 7 when compared and
        // is made whole afterwards, which gives palette entry 7.
        QTest::newRow("7 is the window's colour") << "7" << -1 << false;
        // A half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
        QTest::newRow("made whole, ties to even") << "12.5" << 12 << false;
        QTest::newRow("made whole upwards") << "13.5" << 14 << false;
        QTest::newRow("7.4 is palette grey") << "7.4" << 7 << false;
        QTest::newRow("leading blank") << " 3" << 3 << false;
        QTest::newRow("leading number of a field") << "2,,,," << 2 << false;
        // 15.5 is made whole to 16 before the range is checked, so it fails like 16.
        QTest::newRow("made whole beyond 15") << "15.5" << -2 << true;
        QTest::newRow("16") << "16" << -2 << true;
        QTest::newRow("negative") << "-1" << -2 << true;
        // An empty first field means that no colour was given, which is what lets a line set
        // coordinates alone.
        QTest::newRow("empty: no colour") << "" << -2 << false;
    }
    void backgroundColourForm()
    {
        QFETCH(QString, value);
        QFETCH(int, colour);
        QFETCH(bool, reported);
        ObjectFixture t;
        // Palette colour 5 is given by no row, so finding it afterwards proves that the colour was
        // kept.
        area(t).setBackColor(qbColor(5));
        t.objects().backImage = u"c:\\old.bmp"_qs;
        t.line(u"!POBJ oBack="_qs + value);
        const ColorRef expected = colour == -1   ? t->objectHost().windowBackColor()
                                  : colour == -2 ? qbColor(5)
                                                 : qbColor(colour);
        QCOMPARE(area(t).backColor(), expected);
        // The stored path is emptied for each value here, including those that are reported, so it
        // does not depend on a valid colour.
        QVERIFY(t.objects().backImage.isEmpty());
        QCOMPARE(objectReports(t), reported ? 1 : 0);
        if (reported)
            QVERIFY2(t.status().endsWith(u"Object Error:  oBack="_qs + value), qPrintable(t.status()));
    }

    // The special names are found in any case, and with Set written out as well as left away.
    void specialNamesInAnyCase()
    {
        ObjectFixture t;
        t.line(u"!POBJ OBACK=12"_qs);
        QCOMPARE(area(t).backColor(), rgbRef(255, 0, 0));
        t.line(u"!POBJ oback.set=2"_qs);
        QCOMPARE(area(t).backColor(), rgbRef(0, 128, 0));
        t.line(u"!POBJ oTIMER0=1"_qs);
        // The value is in seconds and the timer's interval in milliseconds.
        QCOMPARE(t.objects().PTimer[0].timer.interval(), 1000);
        t.line(u"!POBJ oTimer0=0"_qs);
    }

    void backgroundCoordinates()
    {
        ObjectFixture t;
        fitArea(t);
        area(t).setBackColor(qbColor(5));
        // Fields 2 to 5 are left, top, right and bottom. The empty field 1 keeps the colour.
        t.line(u"!POBJ oBack=,0,0,200,50"_qs);
        QCOMPARE(area(t).backColor(), qbColor(5));
        QCOMPARE(area(t).scaleWidth(), 200.0);
        QCOMPARE(area(t).scaleHeight(), 50.0);
        QCOMPARE(area(t).scaleLeft(), 0.0);
        QCOMPARE(area(t).scaleTop(), 0.0);

        // Left, top, right, bottom: sizes are positive whatever the order.
        t.line(u"!POBJ oBack=,10,90,60,40"_qs);
        QCOMPARE(area(t).scaleLeft(), 10.0);
        QCOMPARE(area(t).scaleTop(), 90.0);
        // 60 - 10 is 50. The height is the distance from 90 to 40, also 50, while the top stays 90
        // as given.
        QCOMPARE(area(t).scaleWidth(), 50.0);
        QCOMPARE(area(t).scaleHeight(), 50.0);
        QCOMPARE(objectReports(t), 0);

        // The colour stays set when a coordinate fails: field 3 is empty beside field 5.
        t.line(u"!POBJ oBack=2,,,,50"_qs);
        // The colour is set before the coordinates are read, so the later failure does not undo
        // it.
        QCOMPARE(area(t).backColor(), qbColor(2));
        QCOMPARE(objectReports(t), 1);
        QCOMPARE(area(t).scaleHeight(), 50.0);

        // Equal coordinates fail and leave that size; the steps before stay done.
        t.line(u"!POBJ oBack=,5,30,5,80"_qs);
        QCOMPARE(objectReports(t), 2);
        QCOMPARE(area(t).scaleHeight(), 50.0);
        // Top and height come first: the top goes to 30 and the height is 80 - 30 = 50. The width
        // 5 - 5 = 0 then fails, so left and width keep 10 and 50.
        QCOMPARE(area(t).scaleTop(), 30.0);
        QCOMPARE(area(t).scaleWidth(), 50.0);
        QCOMPARE(area(t).scaleLeft(), 10.0);

        // A coordinate that is no number fails.
        t.line(u"!POBJ oBack=,x,,5,"_qs);
        // "x" stands for the left side, and nothing of the scale may change.
        QCOMPARE(objectReports(t), 3);
        QCOMPARE(area(t).scaleLeft(), 10.0);
        QCOMPARE(area(t).scaleTop(), 30.0);

        // The layout pass gives the area 100 units both ways and keeps its left and top.
        t->mainWindow().formResize();
        QCOMPARE(area(t).scaleWidth(), 100.0);
        QCOMPARE(area(t).scaleHeight(), 100.0);
        QCOMPARE(area(t).scaleLeft(), 10.0);
        QCOMPARE(area(t).scaleTop(), 30.0);
    }

    // ----------------------------------------------------------------- the background picture

    void backgroundPicture()
    {
        ObjectFixture t;
        fitArea(t);
        // A single plain colour, so one pixel is enough to recognise the picture.
        QImage blue(8, 8, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // PNG bytes under a .jpg name: the picture has to be recognised by its content and not by
        // its extension.
        blue.save(&buf, "PNG");
        t.writeProgramFile(u"Media/sky.jpg"_qs, png);
        t.writeProgramFile(u"Media/notes.jpg"_qs, "no picture here");

        t.line(u"!POBJ oBack=sky.jpg"_qs);
        QCOMPARE(objectReports(t), 0);
        // A bare file name is looked up in the program's media folder, and the full path is what
        // gets stored.
        QCOMPARE(t.objects().backImage, t.programDir() + u"media\\sky.jpg"_qs);
        QCOMPARE(t->objectHost().picPic()->picture().pixel(0, 0), qRgb(0, 0, 255));
        // The middle of the area, well away from its edges.
        const int cx = area(t).width() / 2, cy = area(t).height() / 2;
        QCOMPARE(area(t).pixel(cx, cy), qint64(0xFF0000));  // blue as 0x00BBGGRR

        // Missing, no picture, outside the program's folders: reported, nothing changed.
        QDir(t.driveRoot()).mkpath(u"pics"_qs);
        // A valid picture in a place that is not allowed, so its folder is the one reason to
        // refuse it.
        QFile outside(t.driveRoot() + u"pics/sky.jpg"_qs);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(png);
        outside.close();
        const QString kept = t.objects().backImage;
        // The last entry is a blank: unlike an empty value it counts as a picture name and is
        // reported.
        for (const char* bad : {"none.jpg", "notes.jpg", "c:\\pics\\sky.jpg", " "}) {
            const int before = objectReports(t);
            t.line(u"!POBJ oBack="_qs + QLatin1String(bad));
            QCOMPARE(objectReports(t), before + 1);
            QCOMPARE(t.objects().backImage, kept);
            // The picture itself has to survive too, not just its path.
            QCOMPARE(t->objectHost().picPic()->picture().pixel(0, 0), qRgb(0, 0, 255));
        }

        // The colour form keeps the stored picture; the next layout pass paints it again.
        t.line(u"!POBJ oBack=4"_qs);
        QVERIFY(t.objects().backImage.isEmpty());
        QCOMPARE(area(t).backColor(), qbColor(4));
        // The colour covers the picture on the screen, although the picture is still held.
        QCOMPARE(area(t).pixel(cx, cy), qint64(qbColor(4)));
        t->mainWindow().formResize();
        // The middle is worked out anew, because the layout pass may have changed the area's size.
        QCOMPARE(area(t).pixel(area(t).width() / 2, area(t).height() / 2), qint64(0xFF0000));
    }

    // -------------------------------------------------------------------------------- timers

    void timers_data()
    {
        // The line gives seconds and `interval` is the expected setting in milliseconds, with 0
        // for a stopped timer.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("reported");
        QTest::newRow("seconds") << "oTimer0=2.5" << 0 << 2500 << false;
        QTest::newRow("zero stops") << "oTimer0=0" << 0 << 0 << false;
        // 0.4 milliseconds is made whole to 0, which stops the timer like a written 0.
        QTest::newRow("below a millisecond") << "oTimer0=0.0004" << 0 << 0 << false;
        // 2.5 milliseconds lies between 2 and 3 and goes to the even 2.
        QTest::newRow("ties to even") << "oTimer0=0.0025" << 0 << 2 << false;
        // 65.535 seconds are 65535 milliseconds, the longest interval; the 70000 of the row "too
        // long" is refused.
        QTest::newRow("largest") << "oTimer1=65.535" << 1 << 65535 << false;
        QTest::newRow("blanks around") << "oTimer1= 3 " << 1 << 3000 << false;
        // From here on the value is refused, and the expected 0 shows that a refused value also
        // stops a running timer.
        QTest::newRow("too long") << "oTimer1=70" << 1 << 0 << true;
        QTest::newRow("negative") << "oTimer1=-1" << 1 << 0 << true;
        QTest::newRow("empty") << "oTimer1=" << 1 << 0 << true;
        QTest::newRow("no value") << "oTimer1" << 1 << 0 << true;
        QTest::newRow("no number") << "oTimer1=2s" << 1 << 0 << true;
    }
    void timers()
    {
        QFETCH(QString, line);
        QFETCH(int, index);
        QFETCH(int, interval);
        QFETCH(bool, reported);
        ObjectFixture t;
        QTimer& timer = t.objects().PTimer[size_t(index)].timer;
        QTimer& other = t.objects().PTimer[size_t(1 - index)].timer;
        // Both timers run beforehand with different intervals, so a stop, a change and a mix-up of
        // the two can be told apart.
        timer.start(3000);
        other.start(4000);
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(timer.interval(), interval);
        // An active QTimer with interval 0 would fire on each turn of the event loop, so 0 has to
        // mean stopped.
        QCOMPARE(timer.isActive(), interval != 0);
        QCOMPARE(objectReports(t), reported ? 1 : 0);
        // The other timer is not touched.
        QCOMPARE(other.interval(), 4000);
        QVERIFY(other.isActive());
    }

    void timerTicksQueueTheirCode()
    {
        ObjectFixture t;
        // A timer's code is split into lines at (ER) in capitals; (ME) and the small (er) stay as
        // they are.
        t.objects().PTimer[1].tag = u"!A(ER)!B(ME)(er)"_qs;
        t.line(u"!POBJ oTimer1=0.001"_qs);
        // The ticks' lines wait in front of the buffer while no pass runs.
        ReceivePump::PassHold hold(t->pump());
        // Runs the event loop until the first tick has come. It compares the beginning only, as
        // further ticks may add their lines before the check.
        QTRY_VERIFY(front(t).startsWith(u"!A\r\n!B(ME)(er)\r\n"_qs));
        t.line(u"!POBJ oTimer1=0"_qs);
        QVERIFY(!t.objects().PTimer[1].timer.isActive());

        // An empty code is queued too.
        t->rawdatain().setText(QString());
        t.objects().PTimer[0].tag.clear();
        // Calls the tick's handler directly, so exactly one tick is counted.
        t.objects().PTimer_Timer(0);
        QCOMPARE(front(t), u"\r\n"_qs);
        // Timer 0 starts with the update of every object.
        ObjectFixture fresh;
        QCOMPARE(fresh.objects().PTimer[0].tag, u"!POBJ Update"_qs);
        QCOMPARE(fresh.objects().PTimer[0].timer.interval(), 0);
    }

    // ------------------------------------------------------------------------------- objects

    void setVisitsEveryMatch_data()
    {
        // `set` lists the visits in table order, which is the order of creation, with the names as
        // they were given and not as the line wrote them.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("set");
        QTest::newRow("prefix in any case") << "btn*=0" << QStringList{"btn1=0", "BTN2=0", "Btn3=0"};
        QTest::newRow("star alone") << "*=1" << QStringList{"btn1=1", "BTN2=1", "Btn3=1", "x=1"};
        QTest::newRow("text after the star ignored") << "Bt*x=5" << QStringList{"btn1=5", "BTN2=5", "Btn3=5"};
        QTest::newRow("whole name, any case") << "X.Set=2" << QStringList{"x=2"};
        // Nothing matches, and the test also expects an empty log: SET does not report a head that
        // names nothing.
        QTest::newRow("none") << "none=1" << QStringList{};
    }
    void setVisitsEveryMatch()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, set);
        AreaFixture t;
        StepKind& kind = t.kind;
        for (const char* name : {"btn1", "BTN2", "Btn3", "x"})
            t.line(u"!POBJ oButton."_qs + QLatin1String(name) + u"=1,1"_qs);
        QCOMPARE(t.table().ObjCount, 4);
        // Drops what the creations may have logged, so that the check for an empty log concerns
        // the SET line alone.
        t->logWindow().clearLog();
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(kind.sets, set);
        QVERIFY2(t.logLines().isEmpty(), qPrintable(t.logLines().join(u'|')));
    }

    // A special name does not hide an object of the same name: the background or timer is set
    // first and then the object, both by one line.
    void objectNamedLikeASpecialIsSetAfterIt()
    {
        AreaFixture t;
        StepKind& kind = t.kind;
        t.line(u"!POBJ oButton.oBack=1,1"_qs);
        t.line(u"!POBJ oButton.OTIMER0=1,1"_qs);
        ColorRef seen = 0;
        int interval = -1;
        // Looks at the background and the timer from inside the object's SET, which is the moment
        // that proves the order.
        kind.onSet = [&](int) {
            seen = area(t).backColor();
            interval = t.objects().PTimer[0].timer.interval();
        };
        t.line(u"!POBJ oBack=12"_qs);
        QCOMPARE(kind.sets, QStringList{u"oBack=12"_qs});
        QCOMPARE(seen, rgbRef(255, 0, 0));
        t.line(u"!POBJ oTimer0=2"_qs);
        QCOMPARE(interval, 2000);
        // Stops the timer, so that it does not go on ticking.
        t.line(u"!POBJ oTimer0=0"_qs);
    }

    void anEndingKindEndsTheInstruction()
    {
        AreaFixture t;
        StepKind& kind = t.kind;
        // L2 is there twice on purpose: names need not be unique, and SET would otherwise visit
        // both.
        for (const char* name : {"L1", "L2", "L2", "L3"})
            t.line(u"!POBJ oButton."_qs + QLatin1String(name) + u"=1,1"_qs);
        kind.endOn = u"L2"_qs;
        t.line(u"!POBJ L*=4"_qs);
        // The first object named L2 ends it: neither the second L2 nor the one after is set.
        QCOMPARE(kind.sets, (QStringList{u"L1=4"_qs, u"L2=4"_qs}));
    }

    // An exception from one object's SET leaves the walk over the matches: A2 is not visited, and
    // the instruction gives one report in total.
    void aFailingKindEndsTheInstruction()
    {
        AreaFixture t;
        StepKind& kind = t.kind;
        for (const char* name : {"A1", "A2"})
            t.line(u"!POBJ oButton."_qs + QLatin1String(name) + u"=1,1"_qs);
        kind.onSet = [](int i) {
            if (i == 1)
                throw RunError(RunError::TypeMismatch);
        };
        t.line(u"!POBJ A*=x"_qs);
        QCOMPARE(kind.sets, QStringList{u"A1=x"_qs});
        QCOMPARE(objectReports(t), 1);
    }

    // An object of an add-in kind gets the text after the equals sign uncut, with its commas and
    // blanks, and not the split fields.
    void addinGetsTheValueTextWhole()
    {
        ObjectFixture t;
        addRecord(t.app(), u"Dial"_qs, u"POCX:GAUGE2_OBJ"_qs);
        QStringList got;
        t.objects().addinHooks.setString = [&](int index, const QString& text) {
            got << QString::number(index) + u':' + text;
        };
        t.line(u"!POBJ dial=12, 5,x"_qs);
        QCOMPARE(got, QStringList{u"1:12, 5,x"_qs});
    }

    // --------------------------------------------------------------------------------- drops

    void dropOfASampleCreatesAnObject()
    {
        AreaFixture t;
        EditorCalls& editor = t.editor;
        for (int i = 1; i <= 4; ++i)
            t.line(u"!POBJ oButton.B%1=1,1"_qs.arg(i));
        // Stopped, so that finding it active afterwards shows that the drop started it.
        t->pump().Timer3->stop();
        t->logWindow().chkPOBJ->setChecked(true);
        t.table().ObjCurrent = 2;

        // The position is cut to whole units, 12.7 to 12 and 20.3 to 20. The line counts Y from
        // the bottom, so it carries 100 - 20 = 80. The name takes the next number after the four
        // objects there.
        QVERIFY(drop(t, *ObjectDrag::sample(u"oButton."_qs), 12.7, 20.3));
        QVERIFY2(t.logLines().contains(u"!POBJ oButton.Obj5=12,80"_qs), qPrintable(t.logLines().join(u'|')));
        QCOMPARE(t.table().ObjCount, 5);
        const PlotObjRec& made = t.table().record(5);
        QCOMPARE(made.name, u"Obj5"_qs);
        QCOMPARE(made.leftPct, 12.0f);
        // The record counts from the top again: the line's 80 comes back as 20.
        QCOMPARE(made.topPct, 20.0f);
        QCOMPARE(t.table().ObjCurrent, 5);
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(editor.loads, QList<int>{0});
        QCOMPARE(editor.focus, 1);

        // A creation that fails is reported; the editor still shows the last object.
        t->pump().Timer3->stop();
        t.table().ObjCurrent = 1;
        const int before = objectReports(t);
        // Makes the next creation fail, to see what the drop does after it.
        FailingKind::registerAs(t.objects(), u"OPLOT"_qs);
        QVERIFY(drop(t, *ObjectDrag::sample(u"oPlot."_qs), 30.9, 60.2));
        // 30.9 is cut to 30, and 60.2 to 60, which makes 100 - 60 = 40 from the bottom.
        QVERIFY(t.logLines().contains(u"!POBJ oPlot.Obj6=30,40"_qs));
        QCOMPARE(objectReports(t), before + 1);
        QCOMPARE(t.table().ObjCount, 5);
        // The current index was set to 1 above, so the drop itself moved it to the last object
        // although nothing was made.
        QCOMPARE(t.table().ObjCurrent, 5);
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(editor.loads.size(), 2);
        QCOMPARE(editor.focus, 2);
    }

    void dropOfAnAddinFile()
    {
        ObjectFixture t;
        fitArea(t);
        QStringList created;
        // Just notes the line and enters no record, so the count stays 0 and both drops get the
        // name Obj1.
        t.objects().addinHooks.create = [&](ObjectCall& call) { created << call.data; };
        QVERIFY(drop(t, *ObjectDrag::addinFile(u"gauge2.ocx"_qs), 12.7, 20.3));
        // Every ".ocx" is taken out.
        QVERIFY(drop(t, *ObjectDrag::addinFile(u"dial.ocx.ocx"_qs), 0.2, 99.9));
        // The file name without ".ocx" gets "_OBJ" added to make the kind. In the second drop 99.9
        // is cut to 99, and 100 - 99 leaves 1 from the bottom.
        QCOMPARE(created, (QStringList{u"gauge2_OBJ.Obj1=12,80"_qs, u"dial_OBJ.Obj1=0,1"_qs}));
    }

    void otherDataIsIgnored()
    {
        AreaFixture t;
        EditorCalls& editor = t.editor;
        QMimeData text;
        text.setText(u"oButton.Obj1=1,1"_qs);
        // A plain text is refused, even one that reads like a creation line.
        QVERIFY(!drop(t, text, 10, 10));
        // Our own type, but no sample of the palette, or a move that no drag of ours started.
        for (const auto& data : {ObjectDrag::sample(u"oButton"_qs), ObjectDrag::sample(u"OBUTTON."_qs),
                                 ObjectDrag::object(u"1"_qs)})
            drop(t, *data, 10, 10);
        // Data of our type that does not have the expected content. The result of drop() is left
        // unchecked here, as just the lack of an effect matters.
        QMimeData junk;
        junk.setData(ObjectDrag::mimeType(), "sample");
        drop(t, junk, 10, 10);
        QCOMPARE(t.table().ObjCount, 0);
        QVERIFY(editor.loads.isEmpty());
    }

    // Follows one object through being locked, unlocked, dragged, dropped and locked again. The
    // order is part of the test, since the lock state and the click count carry on from step to
    // step.
    void draggingAnObjectMovesIt()
    {
        AreaFixture t;
        EditorCalls& editor = t.editor;
        // The object that handles the area's events is a child of the area.
        auto* events = area(t).findChild<ObjectAreaEvents*>();
        QVERIFY(events);
        std::unique_ptr<QMimeData> dragged;
        // Takes the place of the real drag, which would run its own event loop and wait for the
        // mouse; the test keeps the data and drops it itself.
        events->startDrag = [&](QWidget*, std::unique_ptr<QMimeData> data) { dragged = std::move(data); };

        t.line(u"!POBJ oButton.A=1,90"_qs);
        t.line(u"!POBJ oButton.B=50,50,20,10"_qs);
        t.line(u"!POBJ oButton.C=1,1"_qs);
        QWidget* w = t.table().record(2).widget();
        auto pressAndMove = [&] {
            // From (5, 5) to (200, 100) is far past the distance that starts a drag. The button is
            // 80 by 30 pixels, so the release lies outside it and makes no click.
            mouse(*w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
            mouse(*w, QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::LeftButton);
            mouse(*w, QEvent::MouseButtonRelease, {200, 100}, Qt::LeftButton, Qt::NoButton);
        };
        int clicks = 0;
        connect(qobject_cast<QPushButton*>(w), &QPushButton::clicked, [&] { ++clicks; });
        auto click = [&] {
            mouse(*w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
            mouse(*w, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
        };
        // Locked objects never start a drag and take their clicks.
        pressAndMove();
        // The full press and move on a locked object has started nothing.
        QVERIFY(!dragged);
        click();
        QCOMPARE(clicks, 1);

        t.line(u"!POBJ UNLOCK"_qs);
        // A move without the left button, or the right button, starts none either.
        mouse(*w, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
        // Held down, but with the right button, so the move must not count.
        mouse(*w, QEvent::MouseMove, {30, 20}, Qt::NoButton, Qt::RightButton);
        QVERIFY(!dragged);
        // An object that may be dragged takes no click of its own, and a press alone starts
        // no drag.
        click();
        QCOMPARE(clicks, 1);
        QVERIFY(!dragged);
        pressAndMove();
        QVERIFY(dragged);
        QVERIFY(dragged->hasFormat(ObjectDrag::mimeType()));
        QCOMPARE(clicks, 1);

        t.table().ObjCurrent = 3;
        QVERIFY(drop(t, *dragged, 33.7, 44.9));
        const PlotObjRec& rec = t.table().record(2);
        QCOMPARE(rec.leftPct, 33.0f);
        // A move takes the position from the top as it is, cut to whole units; there is no turning
        // round of Y as in a creation line.
        QCOMPARE(rec.topPct, 44.0f);
        // The size 20 by 10 is kept, and just the corner moves.
        QCOMPARE(rec.control->place(), QRectF(33, 44, 20, 10));
        QCOMPARE(w->geometry(), QRect(qRound(area(t).toPixelX(33)), qRound(area(t).toPixelY(44)),
                                      qRound(area(t).toPixelX(20)), qRound(area(t).toPixelY(10))));
        // Moving an object makes it the current one, in place of the 3 set before the drop.
        QCOMPARE(t.table().ObjCurrent, 2);
        QCOMPARE(editor.loads, QList<int>{0});
        // Nothing is created, nothing focused; the others stay.
        QCOMPARE(t.table().ObjCount, 3);
        QCOMPARE(editor.focus, 0);
        QCOMPARE(t.table().record(1).leftPct, 1.0f);

        // The same data dropped again is no drag of ours any more.
        t.table().ObjCurrent = 3;
        // A drag is used up by its first drop, so old data can no longer move an object.
        drop(t, *dragged, 60, 60);
        QCOMPARE(t.table().record(2).leftPct, 33.0f);
        QCOMPARE(t.table().ObjCurrent, 3);

        // Locked again: no drag.
        dragged.reset();
        t.line(u"!POBJ LOCK"_qs);
        pressAndMove();
        QVERIFY(!dragged);
        click();
        QCOMPARE(clicks, 2);
    }

    // Every kind moves by a drag from the part of it that the user presses, its inner parts
    // included, while objects are unlocked; locked, that part keeps its own mouse handling.
    void everyKindMovesByADragFromAnywhereOnIt_data()
    {
        QTest::addColumn<QString>("line");
        // The class of the part pressed (the widget at a third of the width, half the height):
        // empty for the object's widget itself.
        QTest::addColumn<QString>("part");
        // Each line creates one object named O at the same place. The kinds with an inner widget
        // under the pressed point name its class in `part`.
        QTest::newRow("button") << "oButton.O=20,70,10,5" << "";
        QTest::newRow("check box") << "oCheck.O=20,70,15,5" << "";
        QTest::newRow("list: its viewport") << "oList.O=20,70,15,20,9,a,b,c" << "QWidget";
        QTest::newRow("drop-down: its text part") << "oDrop.O=20,70,15,7,9,a,b,c" << "QLineEdit";
        QTest::newRow("text box") << "oText.O=20,70,15,4" << "";
        QTest::newRow("scrolling text: its viewport") << "oSText.O=20,70,15,10" << "QWidget";
        QTest::newRow("label") << "oLabel.O=20,70,10,3" << "";
        QTest::newRow("banner") << "oBanner.O=20,70,15,3" << "";
        QTest::newRow("upright slider") << "oVSlider.O=20,70,3,15" << "";
        QTest::newRow("slider across") << "oHSlider.O=20,70,15,5" << "";
        QTest::newRow("meter") << "oMeter.O=20,70,20,20" << "";
        QTest::newRow("gauge") << "oGauge.O=20,70,8,30" << "";
        QTest::newRow("bar across") << "oHBar.O=20,70,15,3" << "";
        QTest::newRow("upright bar") << "oVBar.O=20,70,3,15" << "";
        QTest::newRow("image") << "oImage.O=20,70,10,15" << "";
        QTest::newRow("image button") << "oImgBut.O=20,70,10,15" << "";
        QTest::newRow("object plot") << "oPlot.O=20,70,40,30" << "";
    }
    void everyKindMovesByADragFromAnywhereOnIt()
    {
        QFETCH(QString, line);
        QFETCH(QString, part);
        // Uses the program's own kinds, not the step kind, because their real widgets are what is
        // tested.
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        PictureBox& a = area(t);
        auto* events = a.findChild<ObjectAreaEvents*>();
        QVERIFY(events);
        std::unique_ptr<QMimeData> dragged;
        events->startDrag = [&](QWidget*, std::unique_ptr<QMimeData> data) { dragged = std::move(data); };

        t.line(u"!POBJ "_qs + line);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& rec = t.table().record(1);
        QWidget* w = rec.widget();
        const QRect before = w->geometry();
        // A third across and half way down lies on the inner viewport or text part of the kinds
        // that have one.
        const QPoint inWidget(w->width() / 3, w->height() / 2);
        // childAt() gives null where no child lies under the point, and the object's own widget is
        // pressed then.
        QWidget* pressed = w->childAt(inWidget) ? w->childAt(inWidget) : w;
        QCOMPARE(pressed == w ? QString() : QString::fromLatin1(pressed->metaObject()->className()), part);
        // The point was worked out in the outer widget, but the events go to the inner one and
        // need its coordinates.
        const QPoint at = pressed->mapFrom(w, inWidget);
        MouseCount own(pressed);
        // Press, move past the drag distance; the release follows.
        auto pressAndMove = [&] {
            QTest::mousePress(pressed, Qt::LeftButton, {}, at);
            QTest::mouseMove(pressed, at + QPoint(30, 20));
        };
        auto release = [&] { QTest::mouseRelease(pressed, Qt::LeftButton, {}, at + QPoint(30, 20)); };

        // Locked: the part takes the press itself and nothing is dragged.
        pressAndMove();
        // The press has reached the part itself, so the mouse handling of a locked control is
        // untouched.
        QCOMPARE(own.count, 1);
        release();
        QVERIFY(!dragged);
        QCOMPARE(w->geometry(), before);

        t.line(u"!POBJ UNLOCK"_qs);
        own.count = 0;
        pressAndMove();
        QVERIFY(dragged);
        // Unlocked, the press is taken before the part sees it; otherwise a list would select or a
        // text box place its cursor during the drag.
        QCOMPARE(own.count, 0);
        release();
        QVERIFY(drop(t, *dragged, 55.6, 40.2));
        QCOMPARE(rec.leftPct, 55.0f);
        QCOMPARE(rec.topPct, 40.0f);
        // 55.6 and 40.2 are cut to 55 and 40, and the size in pixels must be what it was before
        // the drag.
        QCOMPARE(w->geometry(), QRect(QPoint(qRound(a.toPixelX(55)), qRound(a.toPixelY(40))), before.size()));
    }

    // ------------------------------------------------------------------ pointer over the area

    void pointerMoves()
    {
        ObjectFixture t;
        fitArea(t);
        PictureBox& a = area(t);
        ValuesWindow& values = t->valuesWindow();
        // Starting values that none of the moves gives, so a point left alone can be recognised.
        t.objects().BackPointX = 7;
        t.objects().BackPointY = 8;
        mouse(a, QEvent::MouseMove, pixelOf(a, 25, 75), Qt::NoButton, Qt::NoButton);
        QCOMPARE(values.txtBackX->text(), u"25.0"_qs);
        // Y is shown from the bottom: 100 - 75 = 25. A move without a button updates the boxes but
        // not the stored point.
        QCOMPARE(values.txtBackY->text(), u"25.0"_qs);
        QCOMPARE(t.objects().BackPointX, 7.0f);
        QCOMPARE(t.objects().BackPointY, 8.0f);

        // Held within the area only while the left button alone is down.
        mouse(a, QEvent::MouseMove, pixelOf(a, 60, 10), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(t.objects().BackPointX, 7.0f);
        mouse(a, QEvent::MouseMove, pixelOf(a, 120, -5), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(values.txtBackX->text(), u"120.0"_qs);
        // The boxes show the position as it is, 120 and 100 - (-5) = 105, while the stored point
        // is held to 100 both ways.
        QCOMPARE(values.txtBackY->text(), u"105.0"_qs);
        QCOMPARE(t.objects().BackPointX, 100.0f);
        QCOMPARE(t.objects().BackPointY, 100.0f);
        mouse(a, QEvent::MouseMove, pixelOf(a, -3, 140), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(t.objects().BackPointX, 0.0f);
        // 140 from the top is -40 from the bottom, which is held to 0.
        QCOMPARE(t.objects().BackPointY, 0.0f);
    }

    void releases_data()
    {
        // `queued` says whether the release queues the background's code, and `shown` how often
        // the editor is opened. A right release alone does neither.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("shown");
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("left with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << true << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("right alone") << int(Qt::RightButton) << int(Qt::NoModifier) << false << 0;
        QTest::newRow("right with Ctrl") << int(Qt::RightButton) << int(Qt::ControlModifier) << true << 0;
        QTest::newRow("right with Alt") << int(Qt::RightButton) << int(Qt::AltModifier) << true << 0;
        // Shift has to be the one key held: with Ctrl as well, the release queues the code like
        // one with Ctrl alone.
        QTest::newRow("right with Shift: the editor") << int(Qt::RightButton) << int(Qt::ShiftModifier) << false << 1;
        QTest::newRow("right with Shift and Ctrl")
            << int(Qt::RightButton) << int(Qt::ShiftModifier | Qt::ControlModifier) << true << 0;
    }
    void releases()
    {
        QFETCH(int, button);
        QFETCH(int, keys);
        QFETCH(bool, queued);
        QFETCH(int, shown);
        AreaFixture t;
        EditorCalls& editor = t.editor;
        // The editor opens only while the toolbar is visible, so the row that expects it needs
        // this.
        t->mainWindow().tbToolBar->show();
        t.objects().oBackCode = u"!A(ER)(me)(er)"_qs;
        // No object is called Lamp, but the head is stored as the current name, which (me) in the
        // background code then takes.
        t.line(u"!POBJ Lamp"_qs);
        t->pump().Timer3->stop();
        // A line already waiting, which shows that the background's code goes in front of it.
        t->rawdatain().setText(u"!Z\r\n"_qs);
        t.table().ObjCurrent = 3;
        PictureBox& a = area(t);
        mouse(a, QEvent::MouseButtonRelease, pixelOf(a, 25, 75), Qt::MouseButton(button), Qt::NoButton,
              Qt::KeyboardModifiers(keys));
        // Here (ER) becomes a lone carriage return and (me) the current name, while the small (er)
        // stays. One line end closes the whole code.
        QCOMPARE(front(t), queued ? u"!A\rLamp(er)\r\n!Z\r\n"_qs : u"!Z\r\n"_qs);
        // The point is stored only by a release that queues the code; otherwise it keeps its
        // starting 0.
        QCOMPARE(t.objects().BackPointX, queued ? 25.0f : 0.0f);
        QCOMPARE(t.objects().BackPointY, queued ? 25.0f : 0.0f);
        QCOMPARE(editor.shown, shown);
        QVERIFY(editor.loads.isEmpty());
        QCOMPARE(t.table().ObjCurrent, 3);
    }

    void editorNeedsTheToolbarAndCodeMayBeEmpty()
    {
        AreaFixture t;
        EditorCalls& editor = t.editor;
        t->mainWindow().tbToolBar->hide();
        t->pump().Timer3->stop();
        PictureBox& a = area(t);
        mouse(a, QEvent::MouseButtonRelease, pixelOf(a, 5, 5), Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
        // Shift and the right button are the editor's gesture, but the hidden toolbar prevents it.
        QCOMPARE(editor.shown, 0);
        // Empty background code is queued as an empty line; the point is held within the area.
        t->rawdatain().setText(QString());
        mouse(a, QEvent::MouseButtonRelease, pixelOf(a, 130, -20), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(front(t), u"\r\n"_qs);
        // 130 is held to 100, and -20 from the top is 120 from the bottom, held to 100 as well.
        QCOMPARE(t.objects().BackPointX, 100.0f);
        QCOMPARE(t.objects().BackPointY, 100.0f);
    }

    void backPointMacroValues()
    {
        ObjectFixture t;
        fitArea(t);
        PictureBox& a = area(t);
        t->pump().Timer3->stop();
        mouse(a, QEvent::MouseButtonRelease, pixelOf(a, 25, 75), Qt::LeftButton, Qt::NoButton);
        MacValues& values = t->macro().values();
        // Variables and not literals, because lookup() takes its name by a reference it can write
        // to; x is filled again before its second use for that reason.
        QString x = u"OBACK.X"_qs, y = u"oback.y"_qs;
        // A whole number keeps its decimal point without a digit after it, and 12.34 below is
        // given with one decimal, 12.3.
        QCOMPARE(values.lookup(x), u"25."_qs);
        QCOMPARE(values.lookup(y), u"25."_qs);
        t.objects().BackPointX = 12.34f;
        x = u"OBACK.X"_qs;
        QCOMPARE(values.lookup(x), u"12.3"_qs);
    }
};

QTEST_MAIN(TestSetFront)
#include "tst_setfront.moc"
