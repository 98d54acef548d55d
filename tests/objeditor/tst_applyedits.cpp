// Applying the editor's fields to an object and the field boxes' keys, focus changes, check-box
// releases and drops, on objects made by "!POBJ" lines.

#include "EditorFixture.h"
#include "core/Palette.h"
#include "link/ReceivePump.h"
#include "objects/ListControls.h"
#include "objects/ObjectDrag.h"
#include "objects/ObjectHost.h"
#include "plot/Plot.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace tw;
using namespace tw::test;

namespace {

// The one text the tests expect for a refused apply. They compare the whole messageBoxes list with
// it, so a second box or a different wording fails as well.
const QString kFailed = QStringLiteral("An error occurred. Please check setting");

// Boxes 0 to 3 hold Left, Top, Width and Height. From 4 on the meaning changes with the kind of
// object shown: box 5 is a meter's upper limit, a text box's back colour or a list's add box.
QLineEdit* box(EditorFixture& t, int i) { return t.ed().txtObj.at(size_t(i)); }

// Types `text` into box i as the user would replace it, then presses Enter there.
void enter(EditorFixture& t, int i, const QString& text)
{
    // setText replaces the whole content without key events, so the Enter that follows is the only
    // key the box sees. The key goes straight to the widget, which therefore needs no focus.
    box(t, i)->setText(text);
    QTest::keyClick(box(t, i), Qt::Key_Return);
}

// The same for box 5, where Enter applies nothing: Enter in "Left:" instead.
void enterFive(EditorFixture& t, const QString& text)
{
    // An Enter in box 0 applies all the boxes together, so the text waiting in box 5 is taken
    // along with them.
    box(t, 5)->setText(text);
    QTest::keyClick(box(t, 0), Qt::Key_Return);
}

// Writes a small picture of one colour below the program directory. The relative name is appended
// without a separator, so programDir() has to end with one. A failed save is recorded by QVERIFY,
// which leaves only this helper: the calling test goes on.
void writePicture(EditorFixture& t, const QString& rel, const QColor& colour)
{
    QImage img(6, 6, QImage::Format_RGB32);
    // Every pixel gets the same colour, so shownColour can judge the picture by its corner pixel
    // alone.
    img.fill(colour);
    QDir().mkpath(QFileInfo(t.programDir() + rel).path());
    QVERIFY(img.save(t.programDir() + rel));
}

// The shown picture's colour as the nearest of the few pure colours the tests write (JPEG
// pictures come back a shade off).
QColor shownColour(const PlotObjRec& rec)
{
    // The cast is unchecked: call this only for kinds whose widget is a QLabel, as the image and
    // image button tests do.
    const QPixmap pm = static_cast<QLabel*>(rec.widget())->pixmap();
    // No picture gives an invalid colour, which imagePictureRule tells from a real one with
    // isValid().
    if (pm.isNull())
        return {};
    const QColor c = pm.toImage().pixelColor(0, 0);
    // Each channel snaps to 0 or 255 with the border at 128, so a green read back as 1, 254, 2
    // becomes 0, 255, 0. Only colours whose channels are 0 or 255 can be compared this way.
    const auto pure = [](int v) { return v < 128 ? 0 : 255; };
    return QColor(pure(c.red()), pure(c.green()), pure(c.blue()));
}

// Plays a drop without a real drag. The mime data belongs to this function and is gone when it
// returns, so it has to outlive both events, which sendEvent delivers before it returns.
void drop(QWidget* target, std::unique_ptr<QMimeData> data)
{
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first: QApplication hands a drop only to the widget that
    // accepted the enter before it. A widget that refuses the enter therefore never sees the drop,
    // which is how a box that takes no drops is tested.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent e(QPointF(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

// Counts the log lines about pictures. Compare it with a count taken after the object was made, so
// that lines logged during its creation do not matter.
int pictureLines(EditorFixture& t) { return t.errorLogLines(QStringLiteral("frmobjset OK_Click  ")); }

}  // namespace

// Each test builds its own EditorFixture, makes an object with showNew, fills the boxes and then
// sends the key, focus change, click or drop under test. What counts is compared on the record and
// on the control separately, because an apply can reach one and not the other. A slot ending in
// _data supplies the rows for the slot of the same name, which runs once for each row.
class TestApplyEdits : public QObject {
    Q_OBJECT
private slots:
    // The Top box counts from the bottom edge while the record and the control count from the top:
    // 30 typed gives 100 - 30 = 70 in both.
    void placeIsInPercentWithTopFromTheBottom()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        enter(t, 1, u"30"_qs);
        QCOMPARE(rec.control->place().top(), 70.0);
        QCOMPARE(rec.topPct, 70.f);
        // A place beyond 100 percent is accepted and stored as typed, not cut to the window.
        enter(t, 0, u"150"_qs);
        QCOMPARE(rec.leftPct, 150.f);
        QCOMPARE(rec.control->place().left(), 150.0);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A box that holds no number: a word, or a number beyond a double's range.
    void firstBadBoxStopsWithTheMessageBox_data()
    {
        // "1e400" has the form of a number but exceeds the largest double, about 1.8e308, so it
        // must be refused like a word.
        QTest::addColumn<QString>("top");
        QTest::newRow("word") << "abc";
        QTest::newRow("beyond a double") << "1e400";
    }
    // The boxes are applied in order and the first bad one ends the apply. Left has by then moved
    // the control to 20, but the record is untouched: its left and top still hold the values from
    // before the Enter.
    void firstBadBoxStopsWithTheMessageBox()
    {
        QFETCH(QString, top);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        // These are copies on purpose: rec is a reference to the live record, so comparing it with
        // itself later would prove nothing.
        const float left = rec.leftPct, top0 = rec.topPct;
        // With "Auto Set" on, leaving a field applies too. Off, the Enter is the only thing that
        // can raise the message box.
        t.ed().chkAutoSet->setChecked(false);
        box(t, 0)->setText(u"20"_qs);
        enter(t, 1, top);
        QCOMPARE(rec.control->place().left(), 20.0);
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
        QCOMPARE(rec.leftPct, left);
        QCOMPARE(rec.topPct, top0);
        // A refused entry is told to the user only and leaves no line of the editor in the error
        // log.
        QCOMPARE(t.editorLogLines(), 0);
        // A negative width is refused the same way.
        enter(t, 2, u"-5"_qs);
        QCOMPARE(t.messageBoxes.size(), 2);
    }

    // Only blanks are cut from the ends, not line breaks. The text loses its two leading blanks
    // and the one after the last break, then each break becomes "(ER)", so the final break
    // survives as the closing mark.
    void codeIsTrimmedOfBlanksAndBreaksBecomeMarks()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        t.ed().txtObjCode->setPlainText(u"  a\nb\n "_qs);
        t.ed().txtObjUpdate->setText(u"upd"_qs);
        t.ed().txtObjName->setText(u"B2"_qs);
        t.ed().txtTT->setText(u"tip"_qs);
        QTest::keyClick(box(t, 0), Qt::Key_Enter);  // the keypad's Enter
        QCOMPARE(rec.code, u"a(ER)b(ER)"_qs);
        QCOMPARE(rec.updateCode, u"upd"_qs);
        QCOMPARE(rec.name, u"B2"_qs);
        QCOMPARE(rec.control->tip(), u"tip"_qs);
    }

    // A new height for a drop-down is ignored without a message: 40 is typed, yet the record keeps
    // the height it had.
    void dropDownKeepsItsHeight()
    {
        EditorFixture t;
        // QSKIP leaves the function at once, so nothing below runs for a kind that is not there.
        if (!t.kindBuilt("ODROP"))
            QSKIP("drop-downs not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oDrop.D1=10,50"_qs);
        const float height = rec.heightPct;
        enter(t, 3, u"40"_qs);
        QCOMPARE(rec.heightPct, height);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // The list starts with special entries, and the first object stands at index 5. Applying on
    // entry 2 is refused with the message box and leaves ObjCurrent at -2, while entry 4 is passed
    // over in silence, so the count of boxes stays at one.
    void specialEntryOrStaleTargetTakesTheMessageBox()
    {
        EditorFixture t;
        t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        t.ed().drpObjects->setCurrentIndex(2);
        t.ed().OK_Click(0);
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
        QCOMPARE(int(t.table().ObjCurrent), -2);
        t.ed().drpObjects->setCurrentIndex(4);  // "oReset": silent
        t.ed().OK_Click(0);
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    // The boxes do not map to the record in order: 4 and 5 go to num1 and num2, but 7 goes to num3
    // and 6 to num4. An empty alarm box keeps the stored alarm, whereas an empty scale box is
    // refused and the old limit stays.
    void meterScaleAndAlarms()
    {
        EditorFixture t;
        if (!t.kindBuilt("OMETER"))
            QSKIP("meters not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oMeter.M1=10,50"_qs);
        // A value set by hand, so that an alarm left alone can be told from one overwritten by the
        // empty box 6.
        rec.num4 = 33;
        box(t, 4)->setText(u"20"_qs);
        box(t, 5)->setText(u"100"_qs);
        box(t, 6)->setText(QString());
        box(t, 7)->setText(u"90"_qs);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        QCOMPARE(rec.value.toDouble(), 40.0);
        QCOMPARE(rec.num1, 20.f);
        QCOMPARE(rec.num2, 100.f);
        QCOMPARE(rec.num3, 90.f);
        QCOMPARE(rec.num4, 33.f);
        enter(t, 4, QString());
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
        QCOMPARE(rec.num1, 20.f);
    }

    // A capital "A", blanks around it or not, and an empty box are all stored as -123456. The
    // match is case-sensitive: "a" counts as text without a number and becomes 0, although a word
    // in the Top box is refused.
    void plotLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("limit");
        QTest::newRow("A") << "A" << -123456.f;
        QTest::newRow("blanks around A") << " A " << -123456.f;
        QTest::newRow("empty") << "" << -123456.f;
        QTest::newRow("lower-case a") << "a" << 0.f;
        QTest::newRow("number") << "12.5" << 12.5f;
    }
    void plotLimits()
    {
        QFETCH(QString, text);
        QFETCH(float, limit);
        EditorFixture t;
        if (!t.kindBuilt("OPLOT"))
            QSKIP("object plots not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oPlot.P1=10,50"_qs);
        int grids = 0;
        // The hook already installed is kept and called from the counting one, so the plot still
        // does its own grid work while the calls are counted.
        const auto own = t.app().plot().hooks.objGrid;
        t.app().plot().hooks.objGrid = [&] {
            ++grids;
            if (own)
                own();
        };
        // All four limits get the same text, so each row checks the rule on every limit box at
        // once.
        for (int i = 4; i <= 7; ++i)
            box(t, i)->setText(text);
        box(t, 8)->setText(u"3"_qs);
        t.ed().chkGrid->setChecked(true);
        t.ed().chkReset->setChecked(false);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        QCOMPARE(rec.num1, limit);
        QCOMPARE(rec.num2, limit);
        QCOMPARE(rec.num3, limit);
        QCOMPARE(rec.num4, limit);
        QCOMPARE(rec.text1, u"3"_qs);
        QCOMPARE(rec.var1.toInt(), 1);
        QCOMPARE(rec.var2.toInt(), 0);
        // One apply must call the grid hook exactly once, however many of the plot's fields
        // changed.
        QCOMPARE(grids, 1);
    }

    // The back colour is read from the number at the start of the text and rounded to a whole
    // palette index, halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4. What follows
    // the number is ignored, so "12abc" is 12. An index of 16 is already out of range.
    void textBoxPaletteColours_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("palette");  // -1: the message box
        QTest::newRow("16") << "16" << -1;
        QTest::newRow("2.5 halves to even") << "2.5" << 2;
        QTest::newRow("3.5 halves to even") << "3.5" << 4;
        QTest::newRow("leading number") << "12abc" << 12;
    }
    void textBoxPaletteColours()
    {
        QFETCH(QString, back);
        QFETCH(int, palette);
        EditorFixture t;
        if (!t.kindBuilt("OTEXT"))
            QSKIP("text boxes not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oText.T1=10,50"_qs);
        // Taken before the apply, to show that a refused index leaves the colour as it was.
        const ColorRef before = rec.control->backColor();
        box(t, 4)->setText(u"hello"_qs);
        box(t, 6)->setText(u"1"_qs);
        // Box 5 is the back colour here and box 6 the text colour. Both are applied by the same
        // Enter, which has to be pressed outside box 5.
        enterFive(t, back);
        if (palette < 0) {
            QCOMPARE(t.messageBoxes, QStringList{kFailed});
            QCOMPARE(rec.control->backColor(), before);
        } else {
            QVERIFY(t.messageBoxes.isEmpty());
            QCOMPARE(rec.control->backColor(), qbColor(palette));
            QCOMPARE(rec.control->foreColor(), qbColor(1));
            QCOMPARE(rec.value.toString(), u"hello"_qs);
        }
    }

    // Two rules meet in these rows. Exactly 7 as back colour means the button face with back style
    // 0, while 7.4 rounds to palette colour 7 with style 1. The alignment follows the height: 9.5
    // percent gives 2, but 10 and 12 give 0, so the border value 10 belongs to the taller labels.
    void labelFaceColourAndAlignment_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("face");
        QTest::addColumn<int>("alignment");
        QTest::newRow("7, 12 % high") << "7" << "12" << true << 0;
        QTest::newRow("7.4, 9.5 % high") << "7.4" << "9.5" << false << 2;
        QTest::newRow("3, 10 % high") << "3" << "10" << false << 0;
    }
    void labelFaceColourAndAlignment()
    {
        QFETCH(QString, back);
        QFETCH(QString, height);
        QFETCH(bool, face);
        QFETCH(int, alignment);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oLabel.L1=10,50"_qs);
        box(t, 3)->setText(height);
        box(t, 8)->setText(u"1"_qs);
        enterFive(t, back);
        QVERIFY(t.messageBoxes.isEmpty());
        // The rounding alone cannot tell the first two rows apart, since 7 and 7.4 both give 7.
        // That is why the expected face colour comes from its own column.
        const ColorRef expected = face ? t.objects().host().buttonFace() : qbColor(int(std::round(back.toDouble())));
        QCOMPARE(rec.control->backColor(), expected);
        QCOMPARE(rec.control->backStyle(), face ? 0 : 1);
        QCOMPARE(rec.control->alignment(), alignment);
        QCOMPARE(rec.control->border(), 1);
    }

    // The size picked in the sample is stored unscaled in the record, while the control's font
    // follows the window's width. At 15 twips to a pixel, a window of 12000 twips is 800 pixels
    // wide and shows 10 points as 10; one of 24000 twips would show 20.
    void fontScalesWithTheMainWindow()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        // Changes are made on a copy and set back, because font() gives no way to alter the
        // widget's font in place.
        QFont sample = t.ed().txtFont->font();
        sample.setPointSizeF(10);
        sample.setBold(true);
        t.ed().txtFont->setFont(sample);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        const double width = t.objects().host().windowWidthTwips();
        QCOMPARE(rec.control->font().pointSizeF(), 10 * (width / 15) / 800);
        QVERIFY(rec.control->font().bold());
        QCOMPARE(int(rec.fontSize), 10);
    }

    // Boxes 4, 5 and 6 are minimum, maximum and value. A range of 0 to 100 gets a tick every 10.
    void sliderRangeAndTicks()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oHSlider.S1=10,50"_qs);
        box(t, 4)->setText(u"0"_qs);
        box(t, 5)->setText(u"100"_qs);
        box(t, 6)->setText(u"37"_qs);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        auto* slider = qobject_cast<QSlider*>(rec.widget());
        QCOMPARE(slider->tickInterval(), 10);
        QCOMPARE(rec.value.toDouble(), 37.0);
        // A minimum above the maximum is refused.
        box(t, 4)->setText(u"200"_qs);
        // 200 lies above the maximum of 100, so the apply is refused and the slider's minimum
        // stays at 0 instead of being half changed.
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
        QCOMPARE(slider->minimum(), 0);
    }

    // Box 4 is the maximum and box 5 the value. With a maximum of 50 the value 20 is taken, and 60
    // is then refused rather than cut to 50, leaving 20 in the record.
    void barValueOutsideItsRangeIsRefused()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oHBar.H1=10,50"_qs);
        box(t, 4)->setText(u"50"_qs);
        enterFive(t, u"20"_qs);
        QCOMPARE(rec.control->maximum(), 50.0);
        QCOMPARE(rec.value.toDouble(), 20.0);
        enterFive(t, u"60"_qs);
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
        QCOMPARE(rec.value.toDouble(), 20.0);
    }

    // Box 5 is the state and box 6 the back colour, where 7 again stands for the button face. A
    // state of 3 is refused with the message box.
    void checkBoxStateAndFace()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oCheck.C1=10,50"_qs);
        box(t, 4)->setText(u"Go"_qs);
        box(t, 5)->setText(u"1"_qs);
        box(t, 6)->setText(u"7"_qs);
        box(t, 7)->setText(u"0"_qs);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        QCOMPARE(rec.control->value(), 1.0);
        QCOMPARE(rec.control->text(), u"Go"_qs);
        QCOMPARE(rec.control->backColor(), t.objects().host().buttonFace());
        enterFive(t, u"3"_qs);
        QCOMPARE(t.messageBoxes, QStringList{kFailed});
    }

    // Follows one image through four names. A file found in Media is shown without a log line; a
    // missing one shows unknown.jpg and logs one line; an empty name clears the picture and logs
    // one more; a full path works like a bare name. None of them raises the message box.
    void imagePictureRule()
    {
        EditorFixture t;
        if (!t.kindBuilt("OIMAGE"))
            QSKIP("images not built");
        writePicture(t, u"Media/unknown.jpg"_qs, Qt::green);
        writePicture(t, u"Media/red.png"_qs, Qt::red);
        PlotObjRec& rec = t.showNew(u"!POBJ oImage.I1=10,50"_qs);
        // Counted after the object exists, so only the names entered below add to it.
        const int before = pictureLines(t);
        box(t, 5)->setText(u"1"_qs);
        enter(t, 4, u"red.png"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::red));
        QCOMPARE(rec.imageFile, u"red.png"_qs);
        QCOMPARE(rec.control->border(), 1);
        QCOMPARE(pictureLines(t), before);
        enter(t, 4, u"missing.png"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::green));
        QCOMPARE(pictureLines(t), before + 1);
        enter(t, 4, QString());
        QVERIFY(!shownColour(rec).isValid());
        QCOMPARE(pictureLines(t), before + 2);
        // A full path, as the boxes show stored names.
        enter(t, 4, t.programDir() + u"Media/red.png"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::red));
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // The value in box 7 picks the picture: 0 shows the one from box 4, and both 1 and 2 show the
    // one from box 6. The value is stored as typed, so 2 stays "2" although it looks the same as
    // 1.
    void imageButtonShowsThePictureOfItsValue()
    {
        EditorFixture t;
        if (!t.kindBuilt("OIMGBUT"))
            QSKIP("image buttons not built");
        writePicture(t, u"Media/unknown.jpg"_qs, Qt::green);
        writePicture(t, u"Media/red.png"_qs, Qt::red);
        writePicture(t, u"Media/blue.png"_qs, Qt::blue);
        PlotObjRec& rec = t.showNew(u"!POBJ oImgBut.I1=10,50"_qs);
        box(t, 4)->setText(u"red.png"_qs);
        box(t, 5)->setText(u"0"_qs);
        box(t, 6)->setText(u"blue.png"_qs);
        enter(t, 7, u"1"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::blue));
        QCOMPARE(rec.text1, u"blue.png"_qs);
        enter(t, 7, u"2"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::blue));
        QCOMPARE(rec.value.toString(), u"2"_qs);
        enter(t, 7, u"0"_qs);
        QCOMPARE(shownColour(rec), QColor(Qt::red));
    }

    // --- Field boxes.

    void arrowKeys_data()
    {
        // The key decides which box changes, not the focus alone: Left and Right act on Left or
        // Width, Up and Down on Top or Height. "focus" is the box that gets the key and "changed"
        // the one whose text must move.
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("text");
        QTest::newRow("Right in Left") << 0 << int(Qt::Key_Right) << 0 << 0 << "11";
        // Shift makes the step 0.1 instead of 1, but Shift with Ctrl steps by 1 again, as the row
        // for Shift+Ctrl+Left shows with 10 to 9.
        QTest::newRow("Shift+Right") << 0 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 0 << "10.1";
        QTest::newRow("Ctrl+Right") << 0 << int(Qt::Key_Right) << int(Qt::ControlModifier) << 0 << "11";
        QTest::newRow("Shift+Ctrl+Left") << 0 << int(Qt::Key_Left) << int(Qt::ShiftModifier | Qt::ControlModifier) << 0 << "9";
        QTest::newRow("Up in Left") << 0 << int(Qt::Key_Up) << 0 << 1 << "21";
        // Top counts from the bottom, so Down lowers the number, here from 20 to 19, and the
        // object moves down.
        QTest::newRow("Down in Top") << 1 << int(Qt::Key_Down) << 0 << 1 << "19";
        QTest::newRow("Left in Top") << 1 << int(Qt::Key_Left) << 0 << 0 << "9";
        QTest::newRow("Up in Height") << 3 << int(Qt::Key_Up) << 0 << 3 << "4";
        QTest::newRow("Down in Width") << 2 << int(Qt::Key_Down) << 0 << 3 << "6";
        QTest::newRow("Left in Height") << 3 << int(Qt::Key_Left) << 0 << 2 << "29";
        QTest::newRow("Shift+Right in Width") << 2 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 2 << "30.1";
    }
    void arrowKeys()
    {
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, changed);
        QFETCH(QString, text);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        // The arrows apply at once even with "Auto Set" off, since the control's place is compared
        // right after the key.
        t.ed().chkAutoSet->setChecked(false);
        // "10.0" is written with its decimal on purpose: a step gives "11", not "11.0", so the
        // number is formatted anew.
        const QString start[] = {u"10.0"_qs, u"20"_qs, u"30"_qs, u"5"_qs};
        for (int i = 0; i < 4; ++i)
            box(t, i)->setText(start[i]);
        QTest::keyClick(box(t, focus), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box(t, changed)->text(), text);
        const QRectF p = rec.control->place();
        // The control's top is turned back into the box's measure: after Up in the first box, Top
        // reads 21, the control stands at 79, and 100 - 79 is 21 again.
        const double applied[] = {p.left(), 100 - p.top(), p.width(), p.height()};
        QCOMPARE(applied[changed], text.toDouble());
    }

    // Up in the Left box acts on Top, whose text is no number. The key is then dropped without a
    // step, an apply or a message box, unlike an Enter with the same text.
    void arrowOnATextThatIsNoNumberChangesNothing()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        const float left = rec.leftPct;
        box(t, 1)->setText(u"x"_qs);
        QTest::keyClick(box(t, 0), Qt::Key_Up);
        QCOMPARE(box(t, 1)->text(), u"x"_qs);
        QCOMPARE(rec.leftPct, left);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // Box 5 of a list adds entries instead of applying. Adding selects the new last entry and
    // empties the box but leaves the record's value alone; only an apply from another box sets
    // that.
    void listAddBox()
    {
        EditorFixture t;
        if (!t.kindBuilt("OLIST"))
            QSKIP("lists not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oList.L1=10,50"_qs);
        t.line(u"!POBJ L1.SET=one"_qs);
        // The first object stands at entry 5 of the editor's list. Choosing it again comes after
        // the line that changed the list's content.
        t.choose(5);
        EntryControl* list = entryControlOf(rec);
        const QVariant value = rec.value;
        enter(t, 5, u"word"_qs);
        QCOMPARE(list->entries().last(), u"word"_qs);
        QCOMPARE(list->selected(), list->count() - 1);
        QVERIFY(box(t, 5)->text().isEmpty());
        QCOMPARE(rec.value, value);
        const int count = list->count();
        list->select(0);
        // An empty text adds nothing, yet still moves the selection from the first entry to the
        // last.
        enter(t, 5, QString());
        QCOMPARE(list->count(), count);
        QCOMPARE(list->selected(), count - 1);
        QTest::keyClick(box(t, 0), Qt::Key_Return);
        // A normal apply selects the first entry and stores its text as the value, undoing the
        // selection the add box left.
        QCOMPARE(list->selected(), 0);
        QCOMPARE(rec.value.toString(), list->entry(0));
    }

    // For a slider box 5 is the maximum, and Enter there leaves it as it was. The edit is not
    // lost: the pending flag stays set.
    void enterInBoxFiveOfOtherKindsAppliesNothing()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oHSlider.S1=10,50"_qs);
        const double max = rec.control->maximum();
        enter(t, 5, u"500"_qs);
        QCOMPARE(rec.control->maximum(), max);
        QVERIFY(t.ed().editPending);
    }

    void leavingFields()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        // Focus changes are only delivered in an active window, so the tests of entering and
        // leaving boxes activate the editor first.
        t.activate();
        ObjectEditor& e = t.ed();
        // Entering selects the whole text.
        box(t, 1)->setText(u"40"_qs);
        box(t, 1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(box(t, 1)->selectedText(), u"40"_qs);
        // "Auto Set" off: leaving changes nothing.
        e.chkAutoSet->setChecked(false);
        box(t, 0)->setFocus(Qt::TabFocusReason);
        // Had leaving the box applied the 40, the record would now hold 100 - 40 = 60.
        QVERIFY(rec.topPct != 60.f);
        // "Auto Set" on: leaving applies; "Set" only takes the focus.
        e.chkAutoSet->setChecked(true);
        box(t, 1)->setFocus(Qt::TabFocusReason);
        // The button takes the focus from Top, and that loss of focus is what applies the 40.
        QTest::mouseClick(e.cmdOK, Qt::LeftButton);
        QCOMPARE(rec.topPct, 60.f);
        QCOMPARE(t.editorLogLines(), 0);
    }

    // Leaving the name box reloads the object whether or not "Auto Set" is on. An edit that raised
    // the pending flag is applied first; one that did not, such as text in the update box, is
    // overwritten by the stored text.
    void leavingTheNameBoxReloads()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        t.activate();
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(false);
        // Only the update box edited: no flag, so the reload shows the stored text again.
        e.txtObjUpdate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(e.txtObjUpdate, u"zz"_qs);
        QVERIFY(!e.editPending);
        e.txtObjName->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.txtObjName->selectedText(), e.txtObjName->text());
        box(t, 0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.txtObjUpdate->text(), rec.updateCode);
        // The name typed and left: applied through the reload and shown in the list.
        e.txtObjName->setFocus(Qt::TabFocusReason);
        // Entering the box selected the old name, so these keys replace it rather than add to it.
        QTest::keyClicks(e.txtObjName, u"Go"_qs);
        QVERIFY(e.editPending);
        box(t, 0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(rec.name, u"Go"_qs);
        QVERIFY(t.entries().contains(u"Go--OBUTTON"_qs));
        QVERIFY(!e.editPending);
    }

    // The name typed, then a click or Tab into another box: leaving the name applies it and
    // shows the object anew, and the box the user chose keeps the keys that follow, its whole
    // text selected; nothing reaches a widget the user did not choose.
    void keysAfterANameGoToTheBoxChosen_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("into");  // the field box clicked into; -1: Tab
        QTest::addColumn<bool>("autoSet");
        QTest::addColumn<int>("landed");  // the field box that takes the keys
        QTest::addColumn<QString>("typed");
        // The blank in "X Y" is there to catch a lost focus: typed into a check box it would
        // toggle it. The checks on chkUnlock and the lock after the typing rely on that.
        QTest::newRow("banner, click into Text:") << "!POBJ oBanner.GoB=10,50,20,5,Banner" << 4 << true << 4 << "X Y";
        QTest::newRow("button, click into Text:, Auto Set off") << "!POBJ oButton.GoB=10,50" << 4 << false << 4 << "X Y";
        QTest::newRow("plot, click into X Label:") << "!POBJ oPlot.GoB=10,50,30,30,0,100,0,10,1,1,0,Time,Volts" << 10
                                                   << true << 10 << "X Y";
        QTest::newRow("button, Tab into Left:") << "!POBJ oButton.GoB=10,50" << -1 << true << 0 << "12";
        QTest::newRow("button, click into Left:") << "!POBJ oButton.GoB=10,50" << 0 << true << 0 << "12";
        QTest::newRow("banner, click into Top:") << "!POBJ oBanner.GoB=10,50,20,5,Banner" << 1 << true << 1 << "7";
    }
    void keysAfterANameGoToTheBoxChosen()
    {
        QFETCH(QString, line);
        QFETCH(int, into);
        QFETCH(bool, autoSet);
        QFETCH(int, landed);
        QFETCH(QString, typed);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(line);
        t.activate();
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(autoSet);
        const bool locked = t.table().objLock;
        t.click(e.txtObjName);
        QCOMPARE(e.txtObjName->selectedText(), u"GoB"_qs);
        t.typeKeys(u"Go2"_qs);
        QCOMPARE(e.txtObjName->text(), u"Go2"_qs);
        // Read before the name is left, because the reload must bring back the same text. It may
        // not be empty, or the later comparison with the selection would prove nothing.
        const QString shown = box(t, landed)->text();
        QVERIFY(!shown.isEmpty());
        // The click ends past the text, where the press alone would leave the cursor.
        if (into >= 0)
            t.click(box(t, into), QPoint(box(t, into)->width() - 3, box(t, into)->height() / 2));
        else
            QTest::keyClick(e.windowHandle(), Qt::Key_Tab);
        QCOMPARE(rec.name, u"Go2"_qs);
        // The list shows the kind without its first five characters, hence mid(5).
        QVERIFY(t.entries().contains(u"Go2--"_qs + rec.kind.mid(5)));
        QCOMPARE(QApplication::focusWidget(), box(t, landed));
        QCOMPARE(box(t, landed)->selectedText(), shown);
        t.typeKeys(typed);
        QCOMPARE(box(t, landed)->text(), typed);
        // A click in the box that has the focus only places the cursor, whether or not the
        // release of the click that chose it came.
        t.click(box(t, landed), QPoint(4, box(t, landed)->height() / 2));
        QCOMPARE(box(t, landed)->selectedText(), QString());
        QVERIFY(!e.chkUnlock->isChecked());
        QCOMPARE(t.table().objLock, locked);
        // An unlock that happened by accident would also show as a queued line, even if the check
        // box had been set back since.
        QVERIFY(!t->rawdatain().text().contains(u"unlock"_qs, Qt::CaseInsensitive));
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.editorLogLines(), 0);
    }

    // A click into a field box selects its whole text, as Tab does, so typing replaces it.
    void aClickSelectsTheWholeText()
    {
        EditorFixture t;
        t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        t.activate();
        t.click(box(t, 2));
        QCOMPARE(box(t, 2)->selectedText(), box(t, 2)->text());
        // The click lands near the left edge, where a plain press would just put the cursor in
        // front of or inside "B1".
        t.click(box(t, 4), QPoint(4, box(t, 4)->height() / 2));
        QCOMPARE(box(t, 4)->selectedText(), u"B1"_qs);
        t.typeKeys(u"Go"_qs);
        QCOMPARE(box(t, 4)->text(), u"Go"_qs);
        // A second click in the box that has the focus only places the cursor.
        t.click(box(t, 4), QPoint(4, box(t, 4)->height() / 2));
        QCOMPARE(box(t, 4)->selectedText(), QString());
        QCOMPARE(QApplication::focusWidget(), box(t, 4));
    }

    // Every box that selects its whole text when it gains the focus does so alike, by a click
    // (its release away from where the press left the cursor) or by Tab, also once the entries
    // were shown anew: what is typed replaces the text, and leaving queues only that.
    void enteringABoxSelectsItsWholeText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");  // the entry shown: 0 "oTimers", 1 "oBack", 5 the button
        QTest::addColumn<int>("page");  // the tab shown
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<bool>("reload");  // another entry chosen and this one again first
        QTest::addColumn<QString>("queued");  // the line that leaving the box queues
        const struct {
            const char* name;
            int entry;
            int page;
            const char* queued;
        } boxes[] = {{"txtObjName", 5, 0, ""},
                     {"txtObj(0)", 5, 0, ""},
                     {"txtObj(4)", 5, 0, ""},
                     {"txtBackColor", 1, 0, "!POBJ oBack=12\r\n"},
                     {"txtTimer0T", 0, 0, "!POBJ oTimer0=12\r"},
                     {"txtTimer1T", 0, 0, "!POBJ oTimer1=12\r"},
                     {"txtPPERX", 5, 3, ""},
                     {"txtPPERY", 5, 3, ""},
                     {"txtFPERX", 1, 3, ""},
                     {"txtFPERY", 0, 3, ""}};
        // Ten boxes, each entered by click and by Tab, freshly shown and shown again, make 40
        // rows. An empty "queued" means that no line is looked for.
        for (const auto& b : boxes)
            for (const bool reload : {false, true})
                for (const bool byClick : {true, false})
                    QTest::addRow("%s, %s%s", b.name, reload ? "shown anew, " : "", byClick ? "click" : "Tab")
                        << QString::fromLatin1(b.name) << b.entry << b.page << byClick << reload
                        << QString::fromLatin1(b.queued);
    }
    void enteringABoxSelectsItsWholeText()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(int, page);
        QFETCH(bool, byClick);
        QFETCH(bool, reload);
        QFETCH(QString, queued);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        // No pass takes the queued lines before they are read.
        const ReceivePump::PassHold held(t->pump());
        t.activate();
        ObjectEditor& e = t.ed();
        e.SSTab1->setCurrentIndex(page);
        t.choose(entry);
        if (reload) {
            // The detour goes over the back entry, or over the timers when the back entry itself
            // is under test, so the selection really changes and the entry is shown anew.
            t.choose(entry == 1 ? 0 : 1);
            t.choose(entry);
        }
        auto* b = e.findChild<QLineEdit*>(name);
        QVERIFY(b && t.shown(b));
        const QString shown = b->text();
        QVERIFY(!shown.isEmpty());
        // Emptied so that a line left by choosing the entries cannot pass for the one that leaving
        // the box must queue.
        t->rawdatain().clear();
        // The focus is parked on the list, so that the box really gains it in the next step.
        e.drpObjects->setFocus(Qt::OtherFocusReason);
        // The click ends past the text, where the press alone would leave the cursor.
        if (byClick)
            t.click(b, QPoint(b->width() - 3, b->height() / 2));
        else
            t.tabInto(b);
        QCOMPARE(QApplication::focusWidget(), b);
        QCOMPARE(b->selectedText(), shown);
        t.typeKeys(u"12"_qs);
        QCOMPARE(b->text(), u"12"_qs);
        QTest::keyClick(e.windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != b);
        // Line ends are part of the comparison: the back picture's line ends in CR LF, the timers'
        // in CR alone. On failure they are printed as "|" and "/" to make them visible.
        if (!queued.isEmpty())
            QVERIFY2(t->rawdatain().text().contains(queued),
                     qPrintable(t->rawdatain().text().replace(u'\r', u'|').replace(u'\n', u'/')));
        // Nothing here switches "Auto Set", so the field's apply on leaving depends on the box
        // being on when the editor starts.
        if (name == u"txtObjName")
            QCOMPARE(rec.name, u"12"_qs);
        else if (name == u"txtObj(0)")
            QCOMPARE(rec.leftPct, 12.f);
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.editorLogLines(), 0);
    }

    // A click that gives a box the focus and moves between its press and its release: the move
    // drags a selection from the start of the text, and the release selects the whole text
    // again, so that what is typed still replaces it.
    void aClickThatMovesStillSelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");  // the entry shown: 1 "oBack", 5 the button
        QTest::newRow("name") << "txtObjName" << 5;
        QTest::newRow("field") << "txtObj(0)" << 5;
        QTest::newRow("back picture") << "txtBackColor" << 1;
    }
    void aClickThatMovesStillSelectsTheWholeText()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        EditorFixture t;
        t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        const ReceivePump::PassHold held(t->pump());
        t.activate();
        ObjectEditor& e = t.ed();
        t.choose(entry);
        auto* b = e.findChild<QLineEdit*>(name);
        QVERIFY(b && t.shown(b));
        const QString shown = b->text();
        // With two letters or more, a cursor after the first one makes a drag cover only part of
        // the text, which can be told from the whole.
        QVERIFY(shown.size() >= 2);
        // Where the pointer stops: the first place that puts the cursor after the first letter.
        const int y = b->height() / 2;
        // The width of a letter depends on the font, so the spot is searched pixel by pixel from
        // the left edge. The check after the loop also catches a search that ran to the edge of
        // the box without success.
        int between = 0;
        while (between < b->width() && b->cursorPositionAt(QPoint(between, y)) < 1)
            ++between;
        QCOMPARE(b->cursorPositionAt(QPoint(between, y)), 1);
        e.drpObjects->setFocus(Qt::OtherFocusReason);
        QWindow* window = e.windowHandle();
        // Press, move and release are sent one by one through the window, because mouseClick would
        // leave no room for the move between them.
        QTest::mousePress(window, Qt::LeftButton, {}, b->mapTo(&e, QPoint(b->width() - 3, y)));
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::mouseMove(window, b->mapTo(&e, QPoint(between, y)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, b->mapTo(&e, QPoint(between, y)));
        QCOMPARE(b->selectedText(), shown);
        t.typeKeys(u"12"_qs);
        QCOMPARE(b->text(), u"12"_qs);
    }

    void typingSetsThePendingFlag_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("pending");
        QTest::newRow("value box") << "txtObj(4)" << true;
        QTest::newRow("code") << "txtObjCode" << true;
        QTest::newRow("tip") << "txtTT" << true;
        // The update box is the exception: typing there leaves the flag down, so a reload discards
        // the text, as leavingTheNameBoxReloads shows.
        QTest::newRow("update") << "txtObjUpdate" << false;
    }
    void typingSetsThePendingFlag()
    {
        QFETCH(QString, box);
        QFETCH(bool, pending);
        EditorFixture t;
        t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        QWidget* w = t.ed().findChild<QWidget*>(box);
        QVERIFY(w);
        // Cleared by hand so that only the key typed next can raise it.
        t.ed().editPending = false;
        QTest::keyClicks(w, u"k"_qs);
        QCOMPARE(t.ed().editPending, pending);
    }

    // Applying hangs on the mouse release, not on the change of state. After the space bar the box
    // is checked again while the object stays hidden.
    void checkBoxesApplyOnAMouseRelease()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        t.activate();
        ObjectEditor& e = t.ed();
        QVERIFY(e.chkVisible->isChecked());
        QTest::mouseClick(e.chkVisible, Qt::LeftButton);
        QVERIFY(!rec.control->isVisible());
        // The space bar changes the box but applies nothing.
        e.chkVisible->setFocus();
        QTest::keyClick(e.chkVisible, Qt::Key_Space);
        QVERIFY(e.chkVisible->isChecked());
        QVERIFY(!rec.control->isVisible());
        // "Auto Set" off: the release applies nothing.
        e.chkAutoSet->setChecked(false);
        QTest::mouseClick(e.chkVisible, Qt::LeftButton);
        QVERIFY(!rec.control->isVisible());
    }

    // The kind of data decides what a drop does. A swatch or a file replaces the text, a reference
    // is appended in brackets, so "x" becomes "x(AINVAL)". The swatch and the reference are
    // applied to the object at once, without an Enter.
    void dropsOnTheValueBoxes()
    {
        EditorFixture t;
        if (!t.kindBuilt("OTEXT"))
            QSKIP("text boxes not built");
        PlotObjRec& rec = t.showNew(u"!POBJ oText.T1=10,50"_qs);
        ObjectEditor& e = t.ed();
        box(t, 6)->setText(u"0"_qs);
        drop(box(t, 5), ObjectDrag::swatch(u"12"_qs));
        QCOMPARE(box(t, 5)->text(), u"12"_qs);
        QCOMPARE(rec.control->backColor(), qbColor(12));
        box(t, 4)->setText(u"x"_qs);
        drop(box(t, 4), ObjectDrag::reference(u"AINVAL"_qs));
        QCOMPARE(box(t, 4)->text(), u"x(AINVAL)"_qs);
        QCOMPARE(rec.value.toString(), u"x(AINVAL)"_qs);
        drop(box(t, 4), ObjectDrag::file(u"/m/pic.png"_qs));
        QCOMPARE(box(t, 4)->text(), u"/m/pic.png"_qs);
        // The code box takes no drop.
        const QString code = e.txtObjCode->toPlainText();
        // A text edit receives its drops on the viewport, not on the frame around it, so that is
        // where the events have to go.
        drop(e.txtObjCode->viewport(), ObjectDrag::reference(u"AINVAL"_qs));
        QCOMPARE(e.txtObjCode->toPlainText(), code);
    }

    // The list option chosen decides the marks around a dropped name: round brackets for values,
    // square ones for math, a leading "!" for the third list and nothing at all for drawings.
    void dropsOnTheUpdateBoxFollowTheListShown_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("appended");
        QTest::newRow("Values") << 0 << "(AINVAL)";
        QTest::newRow("Math") << 1 << "[AINVAL]";
        QTest::newRow("Inst.") << 2 << "!AINVAL";
        QTest::newRow("Drawing") << 3 << "";
    }
    void dropsOnTheUpdateBoxFollowTheListShown()
    {
        QFETCH(int, option);
        QFETCH(QString, appended);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        e.optList.at(size_t(option))->setChecked(true);
        const QString stored = rec.updateCode;
        e.txtObjUpdate->setText(u"u"_qs);
        drop(e.txtObjUpdate, ObjectDrag::reference(u"AINVAL"_qs));
        QCOMPARE(e.txtObjUpdate->text(), u"u"_qs + appended);
        // A swatch is ignored here under each of the four options.
        drop(e.txtObjUpdate, ObjectDrag::swatch(u"3"_qs));
        QCOMPARE(e.txtObjUpdate->text(), u"u"_qs + appended);
        // Unlike the value boxes, a drop on the update box only changes its text; the record keeps
        // the stored code.
        QCOMPARE(rec.updateCode, stored);
    }
};

// Supplies main() with a QApplication and runs the slots above. The moc file has to be included
// after it because the Q_OBJECT class lives in this source file and not in a header.
QTEST_MAIN(TestApplyEdits)
#include "tst_applyedits.moc"
