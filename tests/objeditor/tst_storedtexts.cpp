// What the editor's boxes hand on to the plot file and the macros: a text that a kind's creation
// line (comma-separated fields) or the files' single-byte codes could not carry back is refused
// where it is typed, with the reason, and stays in its box; every text taken comes back whole
// when the objects text runs again.

#include "EditorFixture.h"
#include "core/TextNum.h"
#include "link/ReceiveBuffer.h"
#include "objects/ListControls.h"
#include "objects/ObjectDrag.h"
#include "objects/ObjectsText.h"

#include <QDropEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

using namespace tw;
using namespace tw::test;

namespace {

const QString kDelta = QStringLiteral(u"\u0394");

QString comma(const char* caption)
{
    return u"The \""_qs + QLatin1String(caption) + u"\" box cannot contain a comma."_qs;
}

QString uncoded(const QString& what, const QString& c)
{
    return what + u" cannot contain \""_qs + c + u"\": files cannot hold that character."_qs;
}
QString uncoded(const char* caption, const QString& c)
{
    return uncoded(u"The \""_qs + QLatin1String(caption) + u"\" box"_qs, c);
}

QString textOf(const QWidget* w)
{
    if (auto* code = qobject_cast<const QPlainTextEdit*>(w))
        return code->toPlainText();
    return static_cast<const QLineEdit*>(w)->text();
}

void setTextOf(QWidget* w, const QString& text)
{
    if (auto* code = qobject_cast<QPlainTextEdit*>(w))
        code->setPlainText(text);
    else
        static_cast<QLineEdit*>(w)->setText(text);
}

// The objects text as the macro editor takes it.
QString objectsText(EditorFixture& t) { return BuildObj(t.objects(), false); }

}  // namespace

class TestStoredTexts : public QObject {
    Q_OBJECT
private slots:
    void typedTextsAreKeptOrRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        const QString banner = u"!POBJ oBanner.B1=10,50,20,5,Banner"_qs;
        const QString plot = u"!POBJ oPlot.P1=10,50,30,30,0,100,0,10,1,1,0,Time,Volts"_qs;
        const QString button = u"!POBJ oButton.B1=10,50"_qs;
        const QString scroll = u"!POBJ oSText.S1=10,50"_qs;
        const QString imgBut = u"!POBJ oImgBut.I1=10,50"_qs;
        // A comma would end the field of the creation line.
        QTest::newRow("banner text, comma") << banner << "txtObj(4)" << "Hi, banner" << comma("Text:");
        QTest::newRow("plot X label, comma") << plot << "txtObj(10)" << "Time, s" << comma("X Label:");
        QTest::newRow("plot Y label, comma") << plot << "txtObj(9)" << "Volts, V" << comma("Y Label:");
        QTest::newRow("plot channel, comma") << plot << "txtObj(8)" << "1,2" << comma("Channel:");
        QTest::newRow("button text, comma") << button << "txtObj(4)" << "Go, now" << comma("Text:");
        QTest::newRow("text box text, comma") << "!POBJ oText.T1=10,50" << "txtObj(4)" << "a,b" << comma("Text:");
        QTest::newRow("label text, comma") << "!POBJ oLabel.L1=10,50" << "txtObj(4)" << "a,b" << comma("Text:");
        QTest::newRow("check box text, comma") << "!POBJ oCheck.C1=10,50" << "txtObj(4)" << "a,b" << comma("Text:");
        QTest::newRow("image name, comma") << "!POBJ oImage.I1=10,50" << "txtObj(4)" << "a,b.jpg" << comma("Image:");
        QTest::newRow("image button picture, comma") << imgBut << "txtObj(6)" << "a,b.jpg" << comma("Image1:");
        QTest::newRow("image button value, comma") << imgBut << "txtObj(7)" << "1,0" << comma("Value:");
        // Written whole after their "=", or added whole: commas stay.
        QTest::newRow("scrolling text, comma") << scroll << "txtObj(4)" << "a, b" << "";
        QTest::newRow("tip, comma") << button << "txtTT" << "a, b" << "";
        QTest::newRow("update, comma") << button << "txtObjUpdate" << "1, 2" << "";
        QTest::newRow("code, comma") << button << "txtObjCode" << "!SETD 0,1" << "";
        QTest::newRow("name, comma") << button << "txtObjName" << "B,1" << "";
        QTest::newRow("banner text, letters of the code page") << banner << "txtObj(4)" << u"Caf\u00e9 \u20ac"_qs << "";
        // Without a single-byte code a character would come back as "?".
        QTest::newRow("name, Greek letter") << button << "txtObjName" << u"\u0394t"_qs << uncoded("Name:", kDelta);
        QTest::newRow("tip, Greek letter") << button << "txtTT" << u"\u0394t"_qs << uncoded("Text Tip:", kDelta);
        QTest::newRow("update, Greek letter") << button << "txtObjUpdate" << u"\u0394t"_qs << uncoded(".Set update:", kDelta);
        QTest::newRow("code, Greek letter") << button << "txtObjCode" << u"!SETD 0,\u0394"_qs
                                            << uncoded("Event Code:", kDelta);
        QTest::newRow("scrolling text, Greek letter") << scroll << "txtObj(4)" << u"a, \u0394"_qs << uncoded("Text:", kDelta);
        QTest::newRow("plot X label, Greek letter") << plot << "txtObj(10)" << u"\u0394t"_qs << uncoded("X Label:", kDelta);
        QTest::newRow("label text, emoji") << "!POBJ oLabel.L1=10,50" << "txtObj(4)" << u"ok \U0001F600"_qs
                                           << uncoded("Text:", u"\U0001F600"_qs);
    }
    void typedTextsAreKeptOrRefused()
    {
        QFETCH(QString, line);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        EditorFixture t;
        PlotObjRec& rec = t.showNew(line);
        ObjectEditor& e = t.ed();
        QWidget* w = e.findChild<QWidget*>(box);
        QVERIFY(w);
        const QString before = objectsText(t);
        // The place changed as well, then Enter in "Left:" applies.
        e.txtObj[0]->setText(u"33"_qs);
        setTextOf(w, text);
        QTest::keyClick(e.txtObj[0], Qt::Key_Return);
        if (!refused.isEmpty()) {
            QCOMPARE(t.messageBoxes, QStringList{refused});
            // Nothing is taken; the text stays for the user to mend.
            QCOMPARE(objectsText(t), before);
            QCOMPARE(textOf(w), text);
            return;
        }
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(rec.leftPct, 33.f);
        // The objects text keeps the text through the files' single-byte codes, and run again
        // gives the object back with the text as typed (board lines, which it runs as, are
        // checked for ASCII).
        QString lines = objectsText(t);
        QVERIFY(lines.contains(text));
        QCOMPARE(fromBytes(toBytes(lines)), lines);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; }))
            return;
        t.run(lines.replace(u"\r\n"_qs, u"\r"_qs) + u'\r');
        QCOMPARE(t.table().ObjCount, 1);
        t.choose(5);
        QCOMPARE(textOf(w), text);
        QCOMPARE(t.messageBoxes, QStringList());
    }

    // Leaving the name box while a box holds a refused text: told again, and the object is not
    // shown anew over what the user typed.
    void aRefusedTextStaysWhenTheNameIsLeft()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oBanner.B1=10,50,20,5,Banner"_qs);
        t.activate();
        ObjectEditor& e = t.ed();
        QTest::mouseClick(e.txtObj[4], Qt::LeftButton);
        t.typeKeys(u"Hi, banner"_qs);
        QTest::mouseClick(e.txtObjName, Qt::LeftButton);
        QCOMPARE(t.messageBoxes, QStringList{comma("Text:")});
        t.typeKeys(u"N2"_qs);
        QTest::mouseClick(e.txtObj[6], Qt::LeftButton);
        QCOMPARE(t.messageBoxes, (QStringList{comma("Text:"), comma("Text:")}));
        QCOMPARE(e.txtObjName->text(), u"N2"_qs);
        QCOMPARE(e.txtObj[4]->text(), u"Hi, banner"_qs);
        QCOMPARE(rec.name, u"B1"_qs);
        QCOMPARE(rec.value.toString(), u"Banner"_qs);
        QCOMPARE(QApplication::focusWidget(), e.txtObj[6]);
        // Mended, the next leaving takes everything.
        e.txtObj[4]->setText(u"Hi banner"_qs);
        QTest::mouseClick(e.txtObjName, Qt::LeftButton);
        QTest::mouseClick(e.txtObj[6], Qt::LeftButton);
        QCOMPARE(t.messageBoxes.size(), 2);
        QCOMPARE(rec.name, u"N2"_qs);
        QCOMPARE(rec.value.toString(), u"Hi banner"_qs);
    }

    // "List Add:": an entry without single-byte codes stays in the box, told; one with a
    // comma is added (the objects text adds such entries whole).
    void listEntries()
    {
        EditorFixture t;
        t.showNew(u"!POBJ oList.L1=10,50"_qs);
        ObjectEditor& e = t.ed();
        EntryControl* list = entryControlOf(t.table().record(1));
        QVERIFY(list);
        const int count = list->count();
        e.txtObj[5]->setText(u"\u0394"_qs);
        QTest::keyClick(e.txtObj[5], Qt::Key_Return);
        QCOMPARE(t.messageBoxes, QStringList{uncoded("List Add:", kDelta)});
        QCOMPARE(list->count(), count);
        QCOMPARE(e.txtObj[5]->text(), u"\u0394"_qs);
        e.txtObj[5]->setText(u"a,b"_qs);
        QTest::keyClick(e.txtObj[5], Qt::Key_Return);
        QCOMPARE(list->count(), count + 1);
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    // A picture chosen on the Media tab whose name has no single-byte codes is refused where it
    // is dropped.
    void mediaPictureDropped()
    {
        EditorFixture t;
        PlotObjRec& rec = t.showNew(u"!POBJ oImage.I1=10,50"_qs);
        ObjectEditor& e = t.ed();
        const QString path = t.programDir() + u"Media/p\u0394.png"_qs;
        QDir().mkpath(t.programDir() + u"Media"_qs);
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path, "PNG"));
        const QString stored = rec.imageFile;
        std::unique_ptr<QMimeData> data = ObjectDrag::file(path);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(e.picImgU, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(e.picImgU, &drop);
        QCOMPARE(e.txtObj[4]->text(), path);
        QCOMPARE(t.messageBoxes, QStringList{uncoded("Image:", kDelta)});
        QCOMPARE(rec.imageFile, stored);
    }

    // The special entries' boxes: a code is not taken, a back picture or the timers not queued.
    void specialBoxes()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        const QString code = u"!SETD 0,\u0394"_qs;
        e.txtReset->setPlainText(code);
        EditorFixture::leave(e.txtReset);
        e.txtBackCode->setPlainText(code);
        EditorFixture::leave(e.txtBackCode);
        QCOMPARE(t.objects().oResetCode, QString());
        QCOMPARE(t.objects().oBackCode, QString());
        QCOMPARE(e.txtReset->toPlainText(), code);
        t->rawdatain().setText(QString());
        e.txtBackColor->setText(u"p\u0394.png"_qs);
        EditorFixture::leave(e.txtBackColor);
        e.txtTimer1->setPlainText(code);
        QTest::mouseClick(e.cmdTimers, Qt::LeftButton);
        QCOMPARE(t->rawdatain().text(), QString());
        QCOMPARE(t.messageBoxes, (QStringList{uncoded(u"The reset code"_qs, kDelta), uncoded(u"The back-click code"_qs, kDelta),
                                              uncoded("Back Color or Image:", kDelta),
                                              uncoded(u"The timer 1 code"_qs, kDelta)}));
        // Mended, each is taken.
        e.txtReset->setPlainText(u"!SETD 0,1"_qs);
        EditorFixture::leave(e.txtReset);
        QCOMPARE(t.objects().oResetCode, u"!SETD 0,1"_qs);
        e.txtTimer1->setPlainText(QString());
        QTest::mouseClick(e.cmdTimers, Qt::LeftButton);
        QCOMPARE(t->rawdatain().text().count(u"!POBJ oTimer"_qs), 4);
        QCOMPARE(t.messageBoxes.size(), 4);
    }
};

QTEST_MAIN(TestStoredTexts)
#include "tst_storedtexts.moc"
