// Every window of the program reads whole: each shown widget that carries a text (a caption, an
// option, a check box, a button, a tab, a status panel, a group box's title, a label, the line
// of a box) gives it a box that holds the text's width and height in the widget's own font,
// inside what its parents leave visible; a key that shows only a picture has one; and no two
// shown widgets of one parent overlap, but where a window's design lays one over the other. A
// window whose pages are laid out for its own size shows every widget of them whole, with no
// scrolling. The windows are opened in turn as a user opens them; a failure names the window,
// the widget and its text. The tests' font configuration makes the answer the same on every
// machine.

#include "../objeditor/EditorFixture.h"
#include "BoxUser.h"
#include "app/FileHelpCommands.h"
#include "core/Dialogs.h"
#include "ui/options/OptionsDialog.h"
#include "maceditor/MacroEditor.h"
#include "ui/AboutWindow.h"
#include "ui/EditionForms.h"
#include "ui/Splash.h"
#include "ui/TabRows.h"
#include "ui/ValuesWindow.h"
#include "core/TextNum.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cmath>

using namespace tw;
using namespace tw::test;

namespace {

// The overlaps the windows' designs intend, by window and the two widgets' object names (a
// name ending in "*" stands for every name it begins).
struct Overlap {
    const char* window;
    const char* a;
    const char* b;
};
const Overlap kIntended[] = {
    // The strip of progress bars and link lamps lies over the status bar's first panel.
    {"frmMain", "frmT2", "sbStatusBar"},
    // Plot page 0 lies over the object area; with both plot percentages at 100 they share a box.
    {"frmMain", "PicData", "PicBack"},
    // The swatches of the editor's colour palette share their edges.
    {"frmObjSet", "picColor(*", "picColor(*"},
};

bool named(const QString& name, const char* pattern)
{
    const QLatin1String p(pattern);
    return p.endsWith(u'*') ? name.startsWith(p.chopped(1)) : name == p;
}

bool intended(const QString& window, const QString& a, const QString& b)
{
    for (const Overlap& o : kIntended)
        if (window == QLatin1String(o.window)
            && ((named(a, o.a) && named(b, o.b)) || (named(a, o.b) && named(b, o.a))))
            return true;
    return false;
}

// The windows whose pages are laid out within the window's own size: at that size each widget
// on them lies whole inside what the window shows, and no page needs scrolling.
const char* const kShownWhole[] = {"frmOptions"};

bool shownWhole(const QWidget* window)
{
    return std::any_of(std::begin(kShownWhole), std::end(kShownWhole),
                       [window](const char* name) { return window->objectName() == QLatin1String(name); });
}

// The boxes that show a number in the program's number forms: each must hold the longest text
// of those forms whole (what is typed may scroll; a number written there must not).
const char* const kWholeNumbers[] = {"txtXR", "txtYR", "txtXA", "txtYA", "txtXO", "txtYO", "txtXP", "txtYP"};

bool holdsNumbers(const QWidget* w)
{
    return w->window()->objectName() == QLatin1String("frmValues")
           && std::any_of(std::begin(kWholeNumbers), std::end(kWholeNumbers),
                          [w](const char* name) { return w->objectName() == QLatin1String(name); });
}

// The longest texts of the general form (15 digits) and the single-precision one (7 digits):
// a sign, every digit and the longest exponent, or the most zeros before the digits.
QStringList longestNumbers()
{
    return {numText(-1.23456789012345e+300), numText(-0.000123456789012345), numTextSingle(-1.234568e+38),
            numTextSingle(-0.0001234568)};
}

// The plot objects' places, sizes and fonts are the device's, not the windows' own.
bool devicesOwn(const QWidget* w) { return w->objectName() == QLatin1String("PicBack"); }

// A widget the program made and named (Qt's own parts of a widget are named "qt_…" or not at all).
bool programs(const QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"); }

QString show(const QRect& r) { return QStringLiteral("%1x%2").arg(r.width()).arg(r.height()); }
QString show(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// The checks of one window and everything shown in it.
class Readability {
public:
    Readability(QWidget* window, QStringList& faults) : m_window(window), m_faults(faults), m_whole(shownWhole(window)) {}

    void check() { visit(m_window, m_window->rect()); }

private:
    QString nameOf(const QWidget* w) const
    {
        if (programs(w))
            return w->objectName();
        const QWidget* named = w->parentWidget();
        while (named && !programs(named) && named != m_window)
            named = named->parentWidget();
        return (named ? named->objectName() : QString()) + u'/' + QLatin1String(w->metaObject()->className());
    }

    void fault(const QWidget* w, const QString& text, const QString& what)
    {
        const QString line = QStringLiteral("%1: %2 \"%3\": %4").arg(m_window->objectName(), nameOf(w), text, what);
        if (!m_faults.contains(line))
            m_faults << line;
    }

    // The text, `needed` in size, placed in `box` (the widget's coordinates) as `align` places it,
    // must fit the box and lie in the part of the window that shows.
    void fits(const QWidget* w, const QRect& box, const QSize& needed, Qt::Alignment align, const QString& text,
              const QRect& visible)
    {
        if (needed.width() > box.width() || needed.height() > box.height()) {
            fault(w, text, QStringLiteral("needs %1, has %2").arg(show(needed), show(box)));
            return;
        }
        const QRect drawn = QStyle::alignedRect(Qt::LeftToRight, align, needed, box);
        const QRect inWindow = drawn.translated(w->mapTo(m_window, QPoint()));
        if (!visible.contains(inWindow))
            fault(w, text, QStringLiteral("is cut by the edge of its parent"));
    }

    static QSize textSize(const QFontMetrics& fm, const QString& text)
    {
        return fm.size(Qt::TextShowMnemonic, text);
    }

    void label(QLabel* l, const QRect& visible)
    {
        const QString text = l->text();
        if (text.isEmpty() || !l->pixmap().isNull())
            return;
        // The label's own text box: its contents less margin and indent.
        QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - l->margin();
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                box.setLeft(box.left() + indent);
            if (align & Qt::AlignRight)
                box.setRight(box.right() - indent);
            if (align & Qt::AlignTop)
                box.setTop(box.top() + indent);
            if (align & Qt::AlignBottom)
                box.setBottom(box.bottom() - indent);
        }
        const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (l->wordWrap())
                doc.setTextWidth(box.width());
            needed = QSize(int(std::ceil(l->wordWrap() ? doc.idealWidth() : doc.size().width())),
                           int(std::ceil(doc.size().height())));
        } else {
            const int flags = Qt::TextExpandTabs | (l->wordWrap() ? Qt::TextWordWrap : 0);
            needed = l->fontMetrics().boundingRect(QRect(0, 0, l->wordWrap() ? box.width() : 1 << 20, 1 << 20), flags, text).size();
        }
        fits(l, box, needed, align, text, visible);
    }

    void button(QAbstractButton* b, const QRect& visible)
    {
        const QString text = b->text();
        if (auto* tb = qobject_cast<QToolButton*>(b)) {
            const bool pictureOnly = tb->toolButtonStyle() == Qt::ToolButtonIconOnly;
            if (pictureOnly && qobject_cast<QToolBar*>(tb->parentWidget()) && tb->icon().isNull())
                fault(b, tb->toolTip(), QStringLiteral("shows only its picture and has none"));
            if (!pictureOnly && !text.isEmpty() && (tb->width() < tb->sizeHint().width() || tb->height() < tb->sizeHint().height()))
                fault(b, text, QStringLiteral("needs %1, has %2").arg(show(tb->sizeHint()), show(tb->size())));
            return;
        }
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QSize needed = textSize(b->fontMetrics(), text);
        if (!opt.icon.isNull())
            needed = QSize(needed.width() + opt.iconSize.width() + 4, std::max(needed.height(), opt.iconSize.height()));
        QStyle* st = b->style();
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            if (push->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (push->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            QRect box = st->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (push->menu())
                box.setRight(box.right() - st->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b));
            fits(b, box, needed, Qt::AlignCenter, text, visible);
        } else if (qobject_cast<QCheckBox*>(b)) {
            fits(b, st->subElementRect(QStyle::SE_CheckBoxContents, &opt, b), needed, Qt::AlignLeft | Qt::AlignVCenter,
                 text, visible);
        } else if (qobject_cast<QRadioButton*>(b)) {
            fits(b, st->subElementRect(QStyle::SE_RadioButtonContents, &opt, b), needed,
                 Qt::AlignLeft | Qt::AlignVCenter, text, visible);
        }
    }

    void groupTitle(QGroupBox* g, const QRect& visible)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect box = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        fits(g, box, textSize(g->fontMetrics(), g->title()), Qt::AlignCenter, g->title(), visible);
        for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && c->geometry().intersects(box))
                fault(c, g->title(), QStringLiteral("covers the title of %1").arg(nameOf(g)));
    }

    void tabs(QTabBar* bar, const QRect& visible)
    {
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisible())
                fault(bar, bar->tabText(bar->currentIndex()), QStringLiteral("needs scroll arrows to show its tabs"));
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.shape = bar->shape();
            opt.rect = bar->tabRect(i);
            opt.text = bar->tabText(i);
            opt.documentMode = bar->documentMode();
            const QRect box = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            fits(bar, box, textSize(bar->fontMetrics(), opt.text), Qt::AlignCenter, opt.text, visible);
        }
    }

    void tabRows(TabRows* strip, const QRect& visible)
    {
        for (int i = 0; i < strip->tabs()->count(); ++i) {
            const QStyleOptionTab opt = strip->tabOption(i);
            const QRect box = strip->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, strip);
            fits(strip, box, textSize(strip->fontMetrics(), opt.text), Qt::AlignCenter, opt.text, visible);
        }
    }

    void combo(QComboBox* c, const QRect& visible)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        opt.frame = c->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect box = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // An editable box's line is checked as a line box; a list shows its chosen entry whole.
        QSize needed(0, c->fontMetrics().height());
        if (!c->isEditable())
            needed.setWidth(textSize(c->fontMetrics(), opt.currentText).width());
        fits(c, box, needed, Qt::AlignLeft | Qt::AlignVCenter, opt.currentText, visible);
    }

    // A box's line: what is typed scrolls along it, but the line's height must show.
    void lineBox(QLineEdit* e, const QRect& visible)
    {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QRect box = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        fits(e, box, QSize(0, e->fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter, e->text(), visible);
        if (holdsNumbers(e)) {
            // The line draws its text 2 pixels in from each side of its contents.
            const QRect line = box.adjusted(2, 0, -2, 0);
            for (const QString& n : longestNumbers())
                fits(e, line, QSize(e->fontMetrics().horizontalAdvance(n), e->fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignVCenter, n, visible);
        }
    }

    void menuBar(QMenuBar* bar)
    {
        for (QAction* a : bar->actions())
            if (a->isVisible() && !a->isSeparator()) {
                const QRect g = bar->actionGeometry(a);
                if (g.isEmpty() || !bar->rect().contains(g))
                    fault(bar, a->text(), QStringLiteral("has no room in the menu bar"));
            }
    }

    void toolBar(QToolBar* bar)
    {
        for (QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            if (b->isVisible())
                fault(bar, QString(), QStringLiteral("hides keys behind its extension arrow"));
    }

    void overlaps(QWidget* parent)
    {
        QList<QWidget*> shown;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow() && programs(c))
                shown << c;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect a = shown[i]->geometry();
                const QRect b = shown[j]->geometry();
                if (a.intersects(b) && !intended(m_window->objectName(), shown[i]->objectName(), shown[j]->objectName()))
                    fault(shown[i], QString(), QStringLiteral("overlaps %1 by %2").arg(shown[j]->objectName(), show(a & b)));
            }
    }

    // `visible`: the part of the window that `w`'s parents leave showing, in window coordinates.
    void visit(QWidget* w, QRect visible)
    {
        if (w != m_window) {
            const QRect own(w->mapTo(m_window, QPoint()), w->size());
            if (m_whole && !visible.contains(own))
                fault(w, QString(), QStringLiteral("shows only %1 of its %2").arg(show(visible & own), show(own)));
            if (m_whole && qobject_cast<QScrollBar*>(w))
                fault(w, QString(), QStringLiteral("a page needs scrolling"));
            visible &= own;
            // What a scrolling page holds is reached by scrolling it.
            const QWidget* up = w->parentWidget();
            if (!m_whole && up && up->objectName() == QLatin1String("qt_scrollarea_viewport"))
                visible = own;
        }
        if (auto* l = qobject_cast<QLabel*>(w))
            label(l, visible);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            button(b, visible);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            groupTitle(g, visible);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            tabs(t, visible);
        else if (auto* s = qobject_cast<TabRows*>(w))
            tabRows(s, visible);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            combo(c, visible);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            lineBox(e, visible);
        else if (auto* m = qobject_cast<QMenuBar*>(w))
            menuBar(m);
        else if (auto* t = qobject_cast<QToolBar*>(w))
            toolBar(t);
        if (devicesOwn(w))
            return;
        overlaps(w);
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow())
                visit(c, visible);
    }

    QWidget* m_window;
    QStringList& m_faults;
    bool m_whole;  // the window's pages show whole at its size
};

struct Fixture : EditorFixture {
    Fixture()
    {
        // Nothing outside the test's folders is started.
        app().splash().setInstallerLauncher([](const QString&) { return true; });
        app().start();
        setClock(QDateTime(QDate(2026, 5, 4), QTime(9, 30, 15)));
    }

    // Every window shown now, checked; `state` names what the user did to get there.
    void look(const QString& state)
    {
        QCoreApplication::processEvents();
        // As the main window's layout timer leaves it once its size has settled.
        if (app().mainWindow().isVisible())
            app().mainWindow().formResize();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip)
                continue;
            QStringList found;
            Readability(w, found).check();
            // Each fault once, with the first state that shows it.
            for (const QString& f : found)
                if (!m_seen.contains(f)) {
                    m_seen.insert(f);
                    faults << state + QStringLiteral(" | ") + f;
                }
        }
    }

    void key(const char* name) { app().mainWindow().tbToolBar->button(QLatin1String(name))->trigger(); }

    QStringList faults;

private:
    QSet<QString> m_seen;
};

void mainWindow(Fixture& t)
{
    t.run(u"!SHOW\r!MENU ON\r!SBAR ON\r!TBAR OFF\r!TBAR ON\r"_qs);
    QVERIFY(QTest::qWaitForWindowExposed(&t->mainWindow()));
    t.look(u"main window"_qs);
}

int windowsShown()
{
    const QWidgetList all = QApplication::topLevelWidgets();
    return int(std::count_if(all.begin(), all.end(), [](const QWidget* w) { return w->isVisible(); }));
}

// The windows behind the toolbar's keys, each opened and closed again by its key.
void toolbarWindows(Fixture& t)
{
    mainWindow(t);
    for (const char* key : {"Logs", "Values", "Messages", "Player"}) {
        const int before = windowsShown();
        t.key(key);
        QVERIFY2(windowsShown() > before, key);
        t.look(QLatin1String(key));
        // Every page of the values window, at the size a first start gives it.
        if (QLatin1String(key) == QLatin1String("Values")) {
            ValuesWindow& v = t->valuesWindow();
            for (int i = 0; i < v.SSTab1->count(); ++i) {
                v.SSTab1->setCurrentIndex(i);
                t.look(u"values, tab "_qs + v.SSTab1->tabText(i));
            }
            // Made as small as it goes, the pointer's boxes still hold every number.
            const QSize before = v.size();
            v.SSTab1->setCurrentIndex(2);
            v.resize(1, 1);
            t.look(u"values, tab Pntr, smallest"_qs);
            v.resize(before);
        }
        t.key(key);
    }
}

void options(Fixture& t)
{
    mainWindow(t);
    t.key("Options");
    OptionsDialog& o = t->options();
    // A first start: the dialog has its default size.
    QCOMPARE(QSize(o.widthTwips(), o.heightTwips()), QSize(3795, 5505));
    for (int i = 0; i < o.SSTab1->count(); ++i) {
        if (!o.SSTab1->isTabEnabled(i))
            continue;
        o.SSTab1->setCurrentIndex(i);
        t.look(u"options, page "_qs + o.SSTab1->tabText(i));
    }
    // The port page with either link's frame, the data page with each format's.
    o.SSTab1->setCurrentIndex(3);
    for (QRadioButton* link : {o.optTCP, o.optSer}) {
        link->click();
        t.look(u"options, page Port, "_qs + link->text());
    }
    o.SSTab1->setCurrentIndex(5);
    for (QRadioButton* format : {o.optBinary, o.optParse, o.optACSII}) {
        format->click();
        t.look(u"options, page Data, "_qs + format->text());
    }
    // The button editor, opened by a right click on a button of the button bar.
    o.SSTab1->setCurrentIndex(7);
    QString shown;
    tw::test::NextBox editor([&t, &shown](QWidget& box) {
        if (auto* d = qobject_cast<QDialog*>(&box)) {
            shown = d->objectName();
            t.look(u"button editor"_qs);
            d->reject();
        }
    });
    QTest::mouseRelease(o.cmdMacButton[0], Qt::RightButton);
    QVERIFY2(!editor.gaveUp(), editor.failure(u"the button editor"_qs).constData());
    QCOMPARE(shown, u"frmMacButton"_qs);
}

void objectEditor(Fixture& t)
{
    mainWindow(t);
    t.key("POBJ");
    ObjectEditor& e = t.ed();
    auto everyTab = [&](const QString& state) {
        for (int i = 0; i < e.SSTab1->count(); ++i) {
            e.SSTab1->setCurrentIndex(i);
            t.look(state + u", tab "_qs + e.SSTab1->tabText(i));
        }
    };
    everyTab(u"object editor"_qs);
    // Every special entry, then an object of every kind and an add-in.
    for (int i = 0; i < 5; ++i) {
        t.choose(i);
        t.look(u"object editor, "_qs + e.drpObjects->currentText());
    }
    const char* const kinds[] = {"oLabel",  "oButton", "oText",  "oBanner", "oSText", "odrop",  "oVSlider",
                                 "oHBar",   "oCheck",  "oPlot",  "oVBar",   "oMeter", "oGauge", "oImgBut",
                                 "oImage",  "oHSlider", "olist", "TestCtl_obj"};
    for (const char* kind : kinds) {
        t.showNew(u"!POBJ "_qs + QLatin1String(kind) + u".K"_qs + QString::number(t.table().ObjCount + 1) + u"=10,50"_qs);
        t.look(u"object editor, "_qs + e.drpObjects->currentText());
    }
    everyTab(u"object editor with an add-in"_qs);
}

void macroEditor(Fixture& t)
{
    mainWindow(t);
    t.key("Macro");
    MacroEditor& m = t->macroEditor();
    for (int i = 0; i < m.lstSections->count(); ++i) {
        m.lstSections->setCurrentRow(i);
        t.look(u"macro editor, "_qs + m.lstSections->item(i)->text());
    }
}

void requests(Fixture& t)
{
    mainWindow(t);
    QStringList shown;
    t->dialogs().setRequestScript([&t, &shown](QDialog& d) {
        if (d.isVisible()) {
            shown << d.objectName();
            t.look(u"request "_qs + d.objectName());
        }
        d.reject();
    });
    t.run(u"!REQD 5,10,Enter value\r"_qs);
    t.run(u"!MREQ 5,10,Enter value\r"_qs);
    t.run(u"!UMSG Message from the device\r"_qs);
    t->dialogs().setRequestScript({});
    QCOMPARE(shown, (QStringList{u"frmGetVal"_qs, u"frmMGetVal"_qs, u"frmDeviceMsg"_qs}));
}

void about(Fixture& t)
{
    mainWindow(t);
    t->mainWindow().menuItem(u"mnuHelpAbout"_qs)->trigger();
    t.look(u"about"_qs);
    t->fileHelpCommands().frmAbout()->close();
}

void editions(Fixture& t)
{
    for (const char* code : {"BKP", "R7T"}) {
        t->splash().showEditionSplash(QLatin1String(code));
        QVERIFY2(t->splash().editionSplash() && t->splash().editionSplash()->isVisible(), code);
        t.look(u"edition "_qs + QLatin1String(code));
        t->splash().unload(t->splash().editionSplashName());
    }
    LangWindow& lang = t->splash().frmLang();
    lang.show();
    t.look(u"language"_qs);
    lang.hide();
}

struct Opening {
    const char* name;
    void (*open)(Fixture&);
};
const Opening kOpenings[] = {
    {"main window with menus and toolbar", mainWindow},
    {"log, values, messages and player windows", toolbarWindows},
    {"options with every page and the button editor", options},
    {"object editor with every tab, entry and kind", objectEditor},
    {"macro editor with every page", macroEditor},
    {"request dialogs", requests},
    {"about window", about},
    {"edition and language windows", editions},
};

}  // namespace

class TstReadable : public QObject {
    Q_OBJECT
private slots:
    void everyWindowShowsItsTextsWhole_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < std::size(kOpenings); ++i)
            QTest::newRow(kOpenings[i].name) << int(i);
    }
    void everyWindowShowsItsTextsWhole()
    {
        QFETCH(int, index);
        Fixture t;
        kOpenings[size_t(index)].open(t);
        for (const QString& f : t.faults)
            qWarning().noquote() << f;
        QVERIFY2(t.faults.isEmpty(), qPrintable(QStringLiteral("%1 texts or widgets do not show whole (listed above)").arg(t.faults.size())));
    }

    // The two editors keep no place of their own: the first showing centres each on the main
    // window, wherever that stands; a place the user gives it afterwards stays.
    void editorsOpenCentredOnTheMainWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QRect>("main");
        QTest::newRow("object editor, main window left") << "POBJ" << QRect(20, 40, 560, 520);
        QTest::newRow("object editor, main window right") << "POBJ" << QRect(230, 10, 540, 580);
        QTest::newRow("macro editor, main window left") << "Macro" << QRect(20, 40, 560, 520);
        QTest::newRow("macro editor, main window right") << "Macro" << QRect(230, 10, 540, 580);
    }
    void editorsOpenCentredOnTheMainWindow()
    {
        QFETCH(QString, key);
        QFETCH(QRect, main);
        Fixture t;
        mainWindow(t);
        QWidget& m = t->mainWindow();
        m.setWindowState(Qt::WindowNoState);
        m.setGeometry(main);
        t.key(key.toLatin1().constData());
        QWidget* editor = key == u"POBJ"_qs ? static_cast<QWidget*>(&t.ed()) : &t->macroEditor();
        QVERIFY(editor->isVisible());
        QVERIFY2((editor->frameGeometry().center() - m.frameGeometry().center()).manhattanLength() <= 1,
                 qPrintable(show(editor->frameGeometry()) + u" at "_qs + QString::number(editor->x()) + u","_qs
                            + QString::number(editor->y())));
        // Moved by the user, hidden and shown again: it stays where the user left it.
        editor->move(5, 6);
        t.key(key.toLatin1().constData());
        t.key(key.toLatin1().constData());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->pos(), QPoint(5, 6));
    }
};

QTEST_MAIN(TstReadable)
#include "tst_readable.moc"
