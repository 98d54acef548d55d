// Pasting into every text box and line of the program with Ctrl+V, whatever the clipboard holds:
// data without any format (what the clipboard of an X11 desktop gives when no program holds it),
// nothing at all, plain text with CR LF or LF line ends, a picture only, rich text only. The
// program goes on, and each box takes what its kind takes: a one-line box the plain text as it
// stands, a multi-line box the text with its line breaks, an immediate line the text with each
// break as "(CR)", a read-only box nothing; rich text comes as its plain text, a picture and an
// empty clipboard bring nothing. Nothing that pasted or dropped markup names is ever opened.

#include "BoxUser.h"
#include "NotAFile.h"
#include "TestApp.h"
#include "Watchdog.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "maceditor/MacroEditor.h"
#include "core/Dialogs.h"
#include "objects/ObjectHost.h"
#include "plot/PictureBox.h"
#include "objeditor/ObjectEditor.h"
#include "ui/AboutWindow.h"
#include "ui/ImmediateLine.h"
#include "ui/LogWindow.h"
#include "ui/PlayerWindow.h"
#include "ui/RequestDialogs.h"
#include "ui/ValuesWindow.h"
#include "ui/options/ButtonEditor.h"
#include "ui/options/OptionsDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace tw;

namespace {

enum class Kind { OneLine, Immediate, MultiLine, ReadOnly };

// What the clipboard holds for one paste, and the text it carries (null: none).
struct Clip {
    const char* name;
    std::function<QMimeData*()> data;  // null data: the clipboard emptied
    QString text;
};

const QList<Clip>& clips()
{
    static const QList<Clip> all{
        {"data without a format", [] { return new QMimeData; }, QString()},
        {"nothing", [] { return nullptr; }, QString()},
        {"CR LF", [] { auto* d = new QMimeData; d->setText(u"12\r\n34"_qs); return d; }, u"12\r\n34"_qs},
        {"LF", [] { auto* d = new QMimeData; d->setText(u"12\n34"_qs); return d; }, u"12\n34"_qs},
        {"picture only",
         [] {
             auto* d = new QMimeData;
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(Qt::red);
             d->setImageData(image);
             return d;
         },
         QString()},
        {"rich text only",
         [] {
             auto* d = new QMimeData;
             d->setHtml(u"<p><b>12</b></p><p>3<i>4</i></p>"_qs);
             return d;
         },
         u"12\n34"_qs},
    };
    return all;
}

void putOnClipboard(const Clip& clip)
{
    QClipboard* c = QGuiApplication::clipboard();
    if (QMimeData* d = clip.data())
        c->setMimeData(d);
    else
        c->clear();
}

// What a box of `kind` holds after `pasted` went in behind "x" (null: nothing was pasted).
QString expected(Kind kind, const QString& pasted)
{
    if (pasted.isNull() || kind == Kind::ReadOnly)
        return u"x"_qs;
    QString text = pasted;
    if (kind == Kind::MultiLine)
        text.replace(u"\r\n"_qs, u"\n"_qs);
    else if (kind == Kind::Immediate)
        text.replace(u"\r\n"_qs, u"(CR)"_qs).replace(u'\n', u"(CR)"_qs);
    return u"x"_qs + text;
}

// The text boxes and lines of a window: line edits (not the text part of a drop-down or a spin
// box: the drop-down is the box), editable drop-downs and multi-line boxes.
QList<QPair<QWidget*, Kind>> textBoxes(QWidget& window)
{
    QList<QPair<QWidget*, Kind>> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            if (list->isEditable())
                out.append({w, list->lineEdit()->isReadOnly() ? Kind::ReadOnly : Kind::OneLine});
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            QWidget* owner = line->parentWidget();
            if (!qobject_cast<QComboBox*>(owner) && !qobject_cast<QAbstractSpinBox*>(owner))
                out.append({w, line->isReadOnly() ? Kind::ReadOnly : Kind::OneLine});
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            const Kind kind = area->isReadOnly()                     ? Kind::ReadOnly
                              : dynamic_cast<ImmediateLine*>(area) ? Kind::Immediate
                                                                   : Kind::MultiLine;
            out.append({w, kind});
        }
    }
    return out;
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* list = qobject_cast<QComboBox*>(box)) {
        list->setEditText(text);
        list->lineEdit()->end(false);
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        line->end(false);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(box)) {
        area->setPlainText(text);
        area->moveCursor(QTextCursor::End);
    }
}

QString boxText(QWidget* box)
{
    if (auto* list = qobject_cast<QComboBox*>(box))
        return list->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

QString shown(QString text) { return text.replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs); }

// Every clipboard content pasted into every text box of `window` with Ctrl+V, each behind an
// "x" with the caret at the end. A box that waits for a choice elsewhere (it or its frame is
// disabled) is enabled, as the choice would enable it. Adds the boxes' names to `pasted` and
// what went wrong to `wrong`.
void pasteEverywhere(QWidget& window, QStringList& pasted, QStringList& wrong)
{
    for (const auto& [box, kind] : textBoxes(window)) {
        for (QWidget* w = box; w && w != &window; w = w->parentWidget())
            w->setEnabled(true);
        pasted << box->objectName();
        for (const Clip& clip : clips()) {
            setBoxText(box, u"x"_qs);
            if (boxText(box) != u"x"_qs) {
                wrong << QStringLiteral("%1 %2 does not take a text").arg(window.objectName(), box->objectName());
                break;
            }
            putOnClipboard(clip);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            const QString want = expected(kind, clip.text);
            const QString got = boxText(box);
            if (got != want)
                wrong << QStringLiteral("%1 %2, %3: \"%4\", expected \"%5\"")
                             .arg(window.objectName(), box->objectName(), QLatin1String(clip.name), shown(got),
                                  shown(want));
        }
        setBoxText(box, QString());
    }
}

QStringList boxes(const char* names) { return QString::fromLatin1(names).split(u' '); }

// A paste gesture made on a box as the user makes it: the paste keys go to the box (to a
// drop-down itself), the mouse to the part that takes it (the text part of a drop-down, the
// page of a multi-line box), the box's own menu opened with the right button and its Paste
// chosen, or what the clipboard holds dragged from another program and dropped at the box's
// end. The middle button pastes the system's selection, the others the clipboard. False when
// the menu's Paste could not be chosen or the box refused the drop.
bool pasteBy(const QString& gesture, QWidget* box)
{
    QWidget* part = box;
    if (auto* list = qobject_cast<QComboBox*>(box))
        part = list->lineEdit();
    else if (auto* area = qobject_cast<QPlainTextEdit*>(box))
        part = area->viewport();
    if (gesture == u"Ctrl+V"_qs) {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (gesture == u"drop"_qs) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QPoint at(part->width() - 2, part->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(part, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(part, &move);
        if (!enter.isAccepted() || !move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(part, &drop);
        return drop.isAccepted();
    } else if (gesture == u"Shift+Insert"_qs) {
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (gesture == u"middle button"_qs) {
        QTest::mouseClick(part, Qt::MiddleButton, {}, QPoint(part->width() - 2, part->height() / 2));
    } else {
        const QPoint at(part->width() - 2, part->height() / 2);
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, part->mapToGlobal(at));
        QApplication::sendEvent(part, &open);
        QMenu* menu = nullptr;
        for (QMenu* m : box->findChildren<QMenu*>())
            if (m->isVisible())
                menu = m;
        if (!menu)
            return false;
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(u"&Paste"_qs))
                paste = a;
        if (!paste || !paste->isEnabled()) {
            menu->close();
            return false;
        }
        paste->trigger();
        menu->close();
    }
    return true;
}

// Rich text alone, that counts the times its markup is read.
class CountedMarkup : public QMimeData {
public:
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override
    {
        if (type == u"text/html"_qs)
            ++reads;
        return QMimeData::retrieveData(type, as);
    }
};

// Markup that names a file in each way the markup reader knows ("%1" stands for the name); each
// reads "12", a break, "34".
const QList<QPair<const char*, const char*>>& namingMarkup()
{
    static const QList<QPair<const char*, const char*>> all{
        {"a stylesheet link", R"(<link rel="stylesheet" type="text/css" href="%1"/><p>12</p><p>34</p>)"},
        {"a stylesheet import", "<style>@import url(%1);</style><p>12</p><p>34</p>"},
        {"a CSS background image", R"x(<p style="background-image: url(%1)">12</p><p>34</p>)x"},
        {"a background attribute", R"(<body background="%1"><p>12</p><p>34</p></body>)"},
        {"a picture", R"(<p>12<img src="%1"></p><p>34</p>)"},
    };
    return all;
}

// A drag of `data` from another program that enters `part` at its end and moves over it: whether
// the part offered to take it at each step. The drag is left over the box.
bool dragOver(QWidget* part, const QMimeData* data)
{
    const QPoint at(part->width() - 2, part->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(part, &enter);
    bool offered = enter.isAccepted();
    for (int i = 0; i < 20; ++i) {
        QDragMoveEvent move(at - QPoint(i % 3, 0), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(part, &move);
        offered = offered && move.isAccepted();
    }
    return offered;
}

struct Fixture : tw::test::TestApp {
    Fixture() { app().start(); }
    void run(const QString& line)
    {
        queue(line + u'\r');
        drain();
    }
};

}  // namespace

class TstTextPaste : public QObject {
    Q_OBJECT
private slots:
    // Each window of the program as the user opens it, with the boxes that must be among those
    // pasted into (every box the window has is).
    void everyBox_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("log window") << u"log"_qs << boxes("txtImmediate");
        QTest::newRow("main window") << u"main"_qs << boxes("txtGetD txtUserStatus cboASpans cboTSpans");
        QTest::newRow("macro editor") << u"macro"_qs
                                      << boxes("txtHeader txtInit txtObjects txtButtons txtConstDraw txtVariables "
                                               "txtDef txtReset txtdblClick txtTimer txtUser txtImmediate "
                                               "txtTmrInterval");
        QTest::newRow("object editor")
            << u"objects editor"_qs
            << boxes("txtValInst oText objoSText oDrop txtPPERX txtPPERY txtFPERX txtFPERY txtObjName txtObj(0) "
                     "txtObj(1) txtObj(2) txtObj(3) txtObj(4) txtObj(5) txtObj(6) txtObj(7) txtObj(8) txtObj(9) "
                     "txtObj(10) txtFont txtObjText cboObjList txtSpecialObj txtobjectTip txtTT txtObjUpdate "
                     "txtObjCode txtTimer0T txtTimer0 txtTimer1T txtTimer1 txtBackColor txtBackCode "
                     "txtoAnalogCode txtoMessageCode txtReset");
        QTest::newRow("options dialog")
            << u"options"_qs
            << boxes("txtParams txtFTPServer txtFTPPort txtFTPDir txtFTPProxy txtFTPUserName txtFTPPassword "
                     "txtBinNum txtParseChar txtMaxDataPoints txtSUMacro txtSUParams txtMacTimerInt cboCom cboBaud "
                     "cboBits cboParity cboStopBits txtBuffer txtIP txtPort txtPassword txtJPEGQ txtAutoSnap "
                     "txtAuotSaveTitle txtMsgFileName txtDatFileName txtmax txtmin txtTimeMax txtTimeMin txtMult "
                     "txtTLines txtALines txtXlabel txtYLabel");
        QTest::newRow("values window")
            << u"values"_qs
            << boxes("txtXR txtYR txtXA txtYA txtXO txtYO txtXP txtYP txtBackX txtBackY lblData(0) txtGetD(0) "
                     "lblData(1) txtGetD(1) lblData(2) txtGetD(2) lblData(3) txtGetD(3) lblData(4) txtGetD(4) "
                     "lblData(5) txtGetD(5) lblData(6) txtGetD(6) lblData(7) txtGetD(7) lblData(8) txtGetD(8) "
                     "lblData(9) txtGetD(9) txtDataVal txtDataTime txtPlotVal txtPlotTime txtMaxVal txtMaxTime "
                     "txtMinVal txtMinTime txtAverage");
        QTest::newRow("button editor") << u"button editor"_qs << boxes("txtCaption txtCode");
        QTest::newRow("data request") << u"REQD"_qs << boxes("lblDeviceReqDat txtReqVal");
        QTest::newRow("waiting data request") << u"MREQ"_qs << boxes("lblDeviceReqDat txtReqVal");
        QTest::newRow("device message") << u"UMSG"_qs << boxes("lblMsg");
        QTest::newRow("player window") << u"player"_qs << boxes("txtData txtPoint");
        QTest::newRow("about window") << u"about"_qs << boxes("Text1");
        QTest::newRow("plot objects") << u"objects"_qs << boxes("Textobj1 objoSText1 dropObj1 objBanner1");
    }
    void everyBox()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, boxes);
        Fixture t;
        QStringList pasted;
        QStringList wrong;
        const auto paste = [&](QWidget& w) { pasteEverywhere(w, pasted, wrong); };
        App& app = t.app();
        if (window == u"log"_qs) {
            paste(app.logWindow());
        } else if (window == u"main"_qs) {
            paste(app.mainWindow());
        } else if (window == u"macro"_qs) {
            paste(app.macroEditor());
        } else if (window == u"objects editor"_qs) {
            paste(app.objectEditor());
        } else if (window == u"options"_qs) {
            paste(app.options());
        } else if (window == u"values"_qs) {
            paste(app.valuesWindow());
        } else if (window == u"button editor"_qs) {
            // The editor is modal: the pastes happen while it is up.
            tw::test::NextBox next([&](QWidget& box) {
                if (qobject_cast<ButtonEditor*>(&box))
                    paste(box);
                if (box.isVisible())
                    box.close();
            });
            QTest::mouseClick(app.options().cmdMacButton[1], Qt::RightButton);
            QVERIFY2(!next.gaveUp(), next.failure(u"the button editor"_qs).constData());
        } else if (window == u"REQD"_qs || window == u"MREQ"_qs || window == u"UMSG"_qs) {
            app.dialogs().setRequestScript([&](QDialog& d) {
                paste(d);
                d.close();
            });
            t.run(u"!"_qs + window + (window == u"UMSG"_qs ? u" 5,hello"_qs : u" 5,10,Enter value"_qs));
        } else if (window == u"player"_qs) {
            paste(app.playerWindow().form());
        } else if (window == u"about"_qs) {
            app.fileHelpCommands().mnuHelpAbout_Click();
            paste(*app.fileHelpCommands().frmAbout());
        } else if (window == u"objects"_qs) {
            for (const char* line : {"!POBJ oText.t=5,90", "!POBJ oSText.s=5,70", "!POBJ oDrop.d=5,50,20,5,one,two",
                                     "!POBJ oBanner.b=5,30"})
                t.run(QLatin1String(line));
            paste(*app.objectHost().PicBack());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        for (const QString& name : boxes)
            QVERIFY2(pasted.contains(name), qPrintable(name + u" was not pasted into"_qs));
    }

    // The box's own menu offers Paste only for what the box takes, and takes it as the key does.
    void menuPaste_data()
    {
        QTest::addColumn<int>("clip");
        for (int i = 0; i < clips().size(); ++i)
            QTest::newRow(clips().at(i).name) << i;
    }
    void menuPaste()
    {
        QFETCH(int, clip);
        const Clip& c = clips().at(clip);
        Fixture t;
        ImmediateLine* line = t->logWindow().txtImmediate;
        setBoxText(line, u"x"_qs);
        putOnClipboard(c);
        const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        QAction* paste = menu->findChild<QAction*>(u"edit-paste"_qs);
        QVERIFY(paste);
        QCOMPARE(paste->isEnabled(), !c.text.isEmpty());
        if (paste->isEnabled())
            paste->trigger();
        QCOMPARE(line->toPlainText(), expected(Kind::Immediate, c.text));
    }

    // Every paste gesture into every kind of one-line box of the program, a drop among them,
    // takes the clipboard by the one rule: rich text alone as its plain text (breaks as "(CR)"
    // in an immediate line), and a text longer than the box holds cut to what it holds, which
    // the status bar and the log list tell.
    void everyGesture_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("gesture");
        for (const char* box : {"log window's immediate line", "macro editor's immediate line", "option box",
                                "drop-down", "object editor field", "plot object's text box", "data request"})
            for (const char* gesture : {"Ctrl+V", "Shift+Insert", "middle button", "menu Paste", "drop"})
                QTest::newRow(QByteArray(box).append(", ").append(gesture).constData()) << box << gesture;
    }
    void everyGesture()
    {
        QFETCH(QString, box);
        QFETCH(QString, gesture);
        const bool middle = gesture == u"middle button"_qs;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (middle && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste");
        const QClipboard::Mode mode = middle ? QClipboard::Selection : QClipboard::Clipboard;
        Fixture t;
        App& app = t.app();
        QStringList wrong;
        const auto check = [&](QWidget* w) {
            const bool immediate = dynamic_cast<ImmediateLine*>(w) != nullptr;
            for (QWidget* p = w; p; p = p->parentWidget())
                p->setEnabled(true);
            // Rich text alone.
            setBoxText(w, u"x"_qs);
            auto* rich = new QMimeData;
            rich->setHtml(u"<p><b>12</b></p><p>3<i>4</i></p>"_qs);
            clipboard->setMimeData(rich, mode);
            if (!pasteBy(gesture, w))
                wrong << u"rich text: no Paste to choose"_qs;
            const QString richWanted = immediate ? u"x12(CR)34"_qs : u"x12\n34"_qs;
            if (boxText(w) != richWanted)
                wrong << u"rich text: \"%1\""_qs.arg(shown(boxText(w)));
            // More than the box holds: what fits behind the "x".
            setBoxText(w, u"x"_qs);
            const QString longText = QString(u"0123456789"_qs).repeated(4000);
            auto* plain = new QMimeData;
            plain->setText(longText);
            clipboard->setMimeData(plain, mode);
            const QStringList before = t.logLines();
            if (!pasteBy(gesture, w))
                wrong << u"long text: no Paste to choose"_qs;
            const qsizetype room = kLineBoxLength - 1;
            if (boxText(w) != u"x"_qs + longText.left(room))
                wrong << u"long text: %1 characters"_qs.arg(boxText(w).size());
            const QString told = pasteCutText(room);
            if (t.logLines().mid(before.size()) != QStringList{told})
                wrong << u"long text, log list: "_qs + t.logLines().mid(before.size()).join(u" | "_qs);
            if (!t.status().endsWith(u':' + told))
                wrong << u"long text, status: "_qs + t.status();
            setBoxText(w, QString());
        };
        if (box == u"log window's immediate line"_qs) {
            check(app.logWindow().txtImmediate);
        } else if (box == u"macro editor's immediate line"_qs) {
            check(app.macroEditor().txtImmediate);
        } else if (box == u"option box"_qs) {
            check(app.options().txtMsgFileName);
        } else if (box == u"drop-down"_qs) {
            check(app.options().cboCom);
        } else if (box == u"object editor field"_qs) {
            check(app.objectEditor().txtObjName);
        } else if (box == u"plot object's text box"_qs) {
            t.run(u"!POBJ oText.t=5,90"_qs);
            check(app.objectHost().PicBack()->findChild<QLineEdit*>(u"Textobj1"_qs));
        } else {
            bool shown = false;
            app.dialogs().setRequestScript([&](QDialog& d) {
                shown = true;
                check(d.findChild<QLineEdit*>(u"txtReqVal"_qs));
                d.close();
            });
            t.run(u"!REQD 5,10,Enter value"_qs);
            QVERIFY(shown);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Rich text alone whose markup names a file (a pipe, which an opening would wait on, or the
    // zero device, which a read never ends) pasted or dropped by every gesture into each kind of
    // box, or dragged over it without a drop: nothing the markup names is opened or read, the
    // program answers and its memory stays as it was, and the box takes the markup's plain text.
    // A drag that only passes over a box never reads the markup, and a drop reads it once.
    void markupNamesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("gesture");
        for (const char* box : {"option box", "drop-down", "immediate line", "multi-line box"})
            for (const char* gesture :
                 {"Ctrl+V", "Shift+Insert", "middle button", "menu Paste", "drop", "drag without a drop"})
                QTest::newRow(QByteArray(box).append(", ").append(gesture).constData()) << box << gesture;
    }
    void markupNamesNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, gesture);
        const bool middle = gesture == u"middle button"_qs;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (middle && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste");
        Fixture t;
        App& app = t.app();
        QWidget* w = nullptr;
        Kind kind = Kind::OneLine;
        if (box == u"option box"_qs) {
            w = app.options().txtMsgFileName;
        } else if (box == u"drop-down"_qs) {
            w = app.options().cboCom;
        } else if (box == u"immediate line"_qs) {
            w = app.logWindow().txtImmediate;
            kind = Kind::Immediate;
        } else {
            w = app.macroEditor().txtInit;
            kind = Kind::MultiLine;
        }
        for (QWidget* p = w; p; p = p->parentWidget())
            p->setEnabled(true);
        QWidget* part = w;
        if (auto* list = qobject_cast<QComboBox*>(w))
            part = list->lineEdit();
        else if (auto* area = qobject_cast<QPlainTextEdit*>(w))
            part = area->viewport();

        const QString pipeName = t.documentsDir() + u"named.css"_qs;
        const tw::test::WatchedPipe pipe(pipeName);
        QVERIFY(pipe.made());
        QStringList wrong;
        for (const auto& [way, markup] : namingMarkup()) {
            for (const QString& named : {pipeName, u"/dev/zero"_qs}) {
                const QString step = QLatin1String(QTest::currentDataTag()) + u", "_qs + QLatin1String(way)
                                     + u" naming "_qs + named;
                const int openedBefore = pipe.readers();
                {
                    const tw::test::Watchdog dog(step.toUtf8(), 60, 64ll << 20);
                    setBoxText(w, u"x"_qs);
                    auto* data = new CountedMarkup;
                    data->setHtml(QString::fromLatin1(markup).arg(named));
                    if (gesture == u"drop"_qs || gesture == u"drag without a drop"_qs) {
                        const bool drop = gesture == u"drop"_qs;
                        // The drag comes from elsewhere: the clipboard only keeps the data.
                        clipboard->setMimeData(data);
                        const int readsBefore = data->reads;
                        if (!dragOver(part, data))
                            wrong << step + u": the drag was not offered to be taken"_qs;
                        if (data->reads != readsBefore)
                            wrong << step + u": a drag over the box read the markup %1 times"_qs.arg(
                                                data->reads - readsBefore);
                        if (drop) {
                            QDropEvent dropped(QPoint(part->width() - 2, part->height() / 2), Qt::CopyAction,
                                               data, Qt::LeftButton, {});
                            QApplication::sendEvent(part, &dropped);
                            if (!dropped.isAccepted())
                                wrong << step + u": the drop was not taken"_qs;
                            if (data->reads - readsBefore != 1)
                                wrong << step + u": the drop read the markup %1 times"_qs.arg(
                                                    data->reads - readsBefore);
                        } else {
                            QDragLeaveEvent leave;
                            QApplication::sendEvent(part, &leave);
                        }
                    } else {
                        clipboard->setMimeData(data, middle ? QClipboard::Selection : QClipboard::Clipboard);
                        if (!pasteBy(gesture, w))
                            wrong << step + u": no Paste to choose"_qs;
                    }
                }
                const bool takes = gesture != u"drag without a drop"_qs;
                // Where a picture stood, Qt's plain text has an object character.
                const QString got = boxText(w).remove(QChar::ObjectReplacementCharacter);
                const QString want = takes ? expected(kind, u"12\n34"_qs) : u"x"_qs;
                if (got != want)
                    wrong << step + u": \"%1\", expected \"%2\""_qs.arg(shown(got), shown(want));
                if (pipe.readers() != openedBefore)
                    wrong << step + u": the pipe was opened"_qs;
            }
        }
        setBoxText(w, QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The immediate line's cut at the end of its room: a character that takes two (a surrogate
    // pair) and a "(CR)" go in whole or not at all (a CR LF is one break, an LF CR two), and a
    // paste cut short says how many characters went in. A text typed or put in another way is
    // cut the same, without a word.
    void immediateCut_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("cut");
        const QString face = u"\U0001F600"_qs;
        QTest::newRow("a pair that fits") << 2 << face << face << false;
        QTest::newRow("a pair at one character's room") << 1 << face << QString() << true;
        QTest::newRow("a pair after a character") << 2 << (u"a"_qs + face) << u"a"_qs << true;
        QTest::newRow("pairs, the last at one character's room") << 5 << (face + face + face) << (face + face) << true;
        QTest::newRow("CR LF, one break") << 4 << u"\r\n"_qs << u"(CR)"_qs << false;
        QTest::newRow("a break at three characters' room") << 3 << u"\r\n"_qs << QString() << true;
        QTest::newRow("LF CR, two breaks") << 6 << u"\n\r"_qs << u"(CR)"_qs << true;
        QTest::newRow("a break after a pair") << 5 << (face + u"\r\nx"_qs) << face << true;
    }
    void immediateCut()
    {
        QFETCH(int, room);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(bool, cut);
        Fixture t;
        ImmediateLine* line = t->logWindow().txtImmediate;
        const QString held(kLineBoxLength - room, u'x');
        setBoxText(line, held);
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->toPlainText().mid(held.size()), kept);
        QCOMPARE(line->toPlainText().size(), held.size() + kept.size());
        const QStringList told = cut ? QStringList{pasteCutText(kept.size())} : QStringList();
        QCOMPARE(t.logLines().filter(u"Pasted text cut to "_qs), told);
        if (text.contains(u'\r'))
            return;
        setBoxText(line, held);
        line->insertPlainText(text);
        QCOMPARE(line->toPlainText().mid(held.size()), kept);
        QCOMPARE(t.logLines().filter(u"Pasted text cut to "_qs), told);
    }

    // What a paste keeps of a text for the room its box has: all of it, or its front, never half
    // of a character that takes two.
    void fitted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");  // negative: no bound
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("cut");
        const QString face = u"\U0001F600"_qs;
        QTest::newRow("fits") << u"abc"_qs << 3 << u"abc"_qs << false;
        QTest::newRow("no bound") << u"abc"_qs << -1 << u"abc"_qs << false;
        QTest::newRow("cut") << u"abcdef"_qs << 4 << u"abcd"_qs << true;
        QTest::newRow("no room") << u"abc"_qs << 0 << QString() << true;
        QTest::newRow("a pair whole") << (u"a"_qs + face + u"b"_qs) << 3 << (u"a"_qs + face) << true;
        QTest::newRow("a pair not parted") << (u"a"_qs + face + u"b"_qs) << 2 << u"a"_qs << true;
    }
    void fitted()
    {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(QString, kept);
        QFETCH(bool, cut);
        const PastePiece piece = pasteFitted(text, room);
        QCOMPARE(piece.text, kept);
        QCOMPARE(piece.cut, cut);
    }
};

QTEST_MAIN(TstTextPaste)
#include "tst_textpaste.moc"
