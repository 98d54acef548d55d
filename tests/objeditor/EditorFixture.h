#pragma once
// The object editor in a test program: objects made by "!POBJ" lines, the editor reached as the
// program reaches it, and a user's choice in its entry list made with the keyboard.

#include "AddinFixture.h"
#include "core/Twips.h"
#include "objeditor/ObjectEditor.h"
#include "ui/Toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

namespace tw::test {

class EditorFixture : public AddinFixture {
public:
    ObjectEditor& ed() { return app().objectEditor(); }

    QStringList entries()
    {
        QStringList texts;
        for (int i = 0; i < ed().drpObjects->count(); ++i)
            texts << ed().drpObjects->itemText(i);
        return texts;
    }

    // A user's choice of entry `index` with the keyboard (Home, then Down).
    void choose(int index)
    {
        QComboBox* list = ed().drpObjects;
        if (list->currentIndex() != 0)
            QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }

    // The toolbar's "POBJ" pressed with the mouse.
    void toolbarPOBJ()
    {
        Toolbar* tb = app().mainWindow().tbToolBar;
        QWidget* b = tb->widgetForAction(tb->button(QStringLiteral("POBJ")));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The editor's outer size in twips (the frame included, as its layout reads it).
    void outerSize(int widthTwips, int heightTwips)
    {
        ObjectEditor& e = ed();
        const QSize frame = e.frameGeometry().size() - e.size();
        e.resize(twipsToPixels(widthTwips) - frame.width(), twipsToPixels(heightTwips) - frame.height());
    }

    bool shown(const QWidget* w) { return w->isVisibleTo(&ed()); }

    // The editor shown and active, so that focus changes reach its boxes.
    void activate()
    {
        ed().show();
        ed().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed()));
    }

    // Keys typed as the window system delivers them: to whatever widget has the focus.
    void typeKeys(const QString& keys)
    {
        for (QChar k : keys)
            QTest::keyClick(ed().windowHandle(), k.toLatin1());
    }

    // A left click as the window system delivers it: to the window, which hands the press and
    // the release to the widget under the pointer (by default the middle of `w`).
    void click(QWidget* w, QPoint at = {})
    {
        const QPoint pos = w->mapTo(&ed(), at.isNull() ? w->rect().center() : at);
        QTest::mouseClick(ed().windowHandle(), Qt::LeftButton, {}, pos);
    }

    // Tab pressed into `w`: the widget before it in the focus chain that Tab stops at takes the
    // focus, then the key comes as the window system delivers it. A code box before it keeps
    // the key for its text: then the focus comes as that key would bring it.
    void tabInto(QWidget* w)
    {
        const auto stop = [this](QWidget* x) {
            return x->isVisibleTo(&ed()) && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus) && !x->focusProxy();
        };
        QWidget* before = w->previousInFocusChain();
        while (before != w && !stop(before))
            before = before->previousInFocusChain();
        if (auto* code = qobject_cast<QPlainTextEdit*>(before); code && !code->tabChangesFocus()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ed().windowHandle(), Qt::Key_Tab);
    }

    // A widget that had the focus leaves it, as the window system tells it.
    static void leave(QWidget* w)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    // Captions and texts of the field slots 4 to 10 that are shown, as "caption=text".
    QStringList shownSlots()
    {
        QStringList s;
        for (int i = 4; i <= 10; ++i)
            if (shown(ed().lblObj.at(size_t(i))))
                s << ed().lblObj.at(size_t(i))->text() + u'='
                         + (shown(ed().txtObj.at(size_t(i))) ? ed().txtObj.at(size_t(i))->text() : QStringLiteral("(hidden)"));
        return s;
    }

    // Error-log lines of the editor's own handlers.
    int editorLogLines()
    {
        const QList<QByteArray> lines = readFile(app().errors().errorLogPath()).split('\n');
        return int(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains("frmObjSet"); }));
    }

    // Creates an object by its "!POBJ" line and chooses its entry; its record.
    PlotObjRec& showNew(const QString& line)
    {
        this->line(line);
        const int i = table().ObjCount;
        choose(4 + i);
        return table().record(i);
    }

    // Skips a test whose kind has not been built on this branch yet.
    bool kindBuilt(const char* keyword) { return objects().kind(QLatin1String(keyword)) != nullptr; }
};

}  // namespace tw::test
