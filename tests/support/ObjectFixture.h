#pragma once
// Plot objects in a test program: records through the kind factory, object lines through the
// interpreter, and read-back of the table and the reports.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

namespace tw::test {

// A control around a widget the test owns (no object area: nothing is placed).
inline std::shared_ptr<ObjectControl> wrapWidget(QWidget* w) { return std::make_shared<ObjectControl>(w); }

// Puts a record straight into the table, for readers whose objects' kind has not been given
// its own creation: name, kind ("POBJ:OBUTTON"), value, code and the widget.
inline int addRecord(App& app, const QString& name, const QString& kind, const QVariant& value = {},
                     const QString& code = {}, QWidget* widget = nullptr)
{
    PlotObjRec rec;
    rec.name = name;
    rec.kind = kind;
    rec.value = value;
    rec.code = code;
    if (widget)
        rec.control = wrapWidget(widget);
    return app.objects().table().add(std::move(rec));
}

// A kind of the tests' own registered through the factory: a plain widget on the object area,
// created with the name the instruction gives.
struct PlainKind {
    static void registerAs(Objects& objects, const QString& keyword)
    {
        ObjectKind k;
        k.keyword = keyword;
        k.defaultSize = QSizeF(10, 10);
        k.create = [&objects, keyword](ObjectCall&, const QString& name) {
            auto* w = new QWidget(objects.host().PicBack());
            PlotObjRec rec;
            rec.name = trim(name);
            rec.kind = QStringLiteral("POBJ:") + keyword;
            rec.control = std::make_shared<ObjectControl>(w, objects.host().PicBack());
            rec.control->setDragMode(objects.table().objLock ? 0 : 1);
            objects.table().add(std::move(rec));
        };
        objects.registerKind(std::move(k));
    }
};

// A kind whose creation always fails, in place of a built one: the front's failure paths.
struct FailingKind {
    static void registerAs(Objects& objects, const QString& keyword)
    {
        ObjectKind k;
        k.keyword = keyword;
        k.create = [](ObjectCall&, const QString&) { throw RunError(RunError::InvalidPropertyValue); };
        objects.registerKind(std::move(k));
    }
};

// Counts the mouse presses, releases and double clicks that reach a widget.
class MouseCount : public QObject {
public:
    explicit MouseCount(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

class ObjectFixture : public TestApp {
public:
    // The main window's delayed first layout (250 ms after it is built) re-places the object
    // area and rescales every object's font: it runs at once, so that a slow machine does not run it
    // between an object's creation and the test's reading of it.
    ObjectFixture() { settleLayout(); }

    Objects& objects() { return app().objects(); }
    ObjectTable& table() { return app().objects().table(); }
    // Runs one object instruction line ("!POBJ …", "~POBJ …") through the interpreter.
    void line(const QString& text)
    {
        queue(text + QStringLiteral("\r\n"));
        drain();
    }
    // The object area at 800 x 600 pixels, scaled 0 to 100 both ways, so that places map to
    // known pixels; `onScreen`: with the main window shown, for mouse work. True when shown.
    // On screen the receive pump's passes are held: its 5 ms tick would otherwise run the code a
    // click or a key queued before the test reads it, whenever the machine is slow between the
    // two. A stopped pump would not do: every pass ends by starting it again.
    bool sizeArea(bool onScreen = false)
    {
        PictureBox* area = app().objectHost().PicBack();
        if (onScreen) {
            if (!m_passHold)
                m_passHold.emplace(app().pump());
            QWidget& w = app().mainWindow();
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return false;
            // The window's first showing starts its delayed layout (500 ms), which hides and
            // places the object area again: run it now, not in the middle of the test.
            settleLayout();
            area->show();
        }
        area->resize(800, 600);
        area->setScale(0, 0, 100, 100);
        return true;
    }
    // What waits in the receive buffer (code that objects queued, before any pass runs it).
    QString buffer() { return app().rawdatain().text(); }

private:
    std::optional<ReceivePump::PassHold> m_passHold;
};

// The main window shown and active, so that clicks move the focus as a user's would.
inline bool onScreen(ObjectFixture& t)
{
    if (!t.sizeArea(true))
        return false;
    QWidget& w = t->mainWindow();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A click on the object area beside every object (its lower right corner).
inline void clickBeside(ObjectFixture& t)
{
    PictureBox* area = t->objectHost().PicBack();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 5, area->height() - 5));
    QCoreApplication::processEvents();
}

inline void clickInto(QWidget* w)
{
    if (auto* area = qobject_cast<QPlainTextEdit*>(w))
        w = area->viewport();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

}  // namespace tw::test
