/*
 * Shows channel 0's last, extreme and average values, ten user data fields and the cursor read-out
 * on three tabs. Incoming values are split into two steps: showAnalogValue records figures and
 * marks them pending, and writeReadouts later turns the pending ones into text. That second step
 * runs while the window is visible, when it is shown, and before code clears or overwrites the
 * boxes. The user fields are kept both in their boxes and in the program state, so the methods
 * that change them write both. Closing the window merely hides it, which keeps its contents.
 */
#include "ui/ValuesWindow.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "plot/Plot.h"
#include "ui/DataBox.h"
#include "ui/WindowPlacement.h"

#include <array>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace tw {

namespace {
// No resize rule: the window's layout gives its minimum.
constexpr PlacementKeys kPlacement{"Values", "optionsLeft", "optionsTop", "optionsWidth", "optionsHeight",
                                   840, 1545, 2640, 5565, 0, 0, "frmValues.Form_Load"};

// The parent owns the box. Without a tip the tooltip is left unset.
QLineEdit* box(QWidget* parent, const char* name, const char* tip = nullptr)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (tip)
        b->setToolTip(QLatin1String(tip));
    return b;
}

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    return l;
}

// A box of the cursor read-out: never narrower than the longest text a number can take in the
// forms the read-outs write (the general form and the single-precision one), measured in the
// box's own font, so that every number shows whole.
class ReadOutBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QSize minimumSizeHint() const override
    {
        // The style may change the font when it polishes the widget, so this has to come before
        // the font is measured.
        ensurePolished();
        const QFontMetrics fm(font());
        // A sign, every significant digit and the longest exponent, or the most zeros before them.
        const QString longest[] = {numText(-1.23456789012345e+300), numText(-0.000123456789012345),
                                   numTextSingle(-1.234568e+38), numTextSingle(-0.0001234568)};
        int text = 0;
        for (const QString& t : longest)
            text = std::max(text, fm.horizontalAdvance(t));
        // The line's own margin of 2 pixels at each side, the text margins, then the style's frame.
        const QMargins tm = textMargins();
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        const QSize inner(text + 2 * 2 + tm.left() + tm.right(), fm.height());
        // Lets the style add its own frame around the inner size, so the width holds under any
        // desktop style.
        const int width = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, this).width();
        return {width, QLineEdit::minimumSizeHint().height()};
    }
    // Raises the usual hint to the measured minimum where that is larger, so the preferred size is
    // not below the least one.
    QSize sizeHint() const override { return minimumSizeHint().expandedTo(QLineEdit::sizeHint()); }
};
}  // namespace

ValuesWindow::ValuesWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmValues"));
    setWindowTitle(QStringLiteral("Values"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1);

    // Tab "Ch 0".
    auto* ch0 = new QWidget(SSTab1);
    auto* g = new QGridLayout(ch0);
    g->addWidget(label(ch0, QStringLiteral("Value")), 0, 0);
    g->addWidget(label(ch0, QStringLiteral("Time")), 0, 1);
    // Holds the addresses of the member pointers, so that the loop below can create the boxes and
    // store them in the members. A null time marks a figure with a single box.
    struct Row {
        const char* heading;
        QLineEdit** value;
        const char* valueName;
        const char* valueTip;
        QLineEdit** time;
        const char* timeName;
        const char* timeTip;
    };
    const Row rows[] = {
        {"Last Analog Data", &txtDataVal, "txtDataVal", "Displays value of the last analog data", &txtDataTime,
         "txtDataTime", "Displays the time of the last analog value"},
        {"Plot Pointer", &txtPlotVal, "txtPlotVal", "Defines the value defined by the mouse pointer on the plot",
         &txtPlotTime, "txtPlotTime", "Displays the time defined by the mouse pointer on the plot"},
        {"Maximum", &txtMaxVal, "txtMaxVal", "Displays the maximum value since last reset", &txtMaxTime, "txtMaxTime",
         "Display the time of the maximum value since last reset"},
        {"Minimum", &txtMinVal, "txtMinVal", "Displays the minimum value since last reset", &txtMinTime, "txtMinTime",
         "Display the time of the mimimum value since last reset"},
        {"Average", &txtAverage, "txtAverage", nullptr, nullptr, nullptr, nullptr},
    };
    // Row 0 has the column headings. A figure takes two rows, its heading and then its boxes, so
    // the five figures fill rows 1 to 10 and the clear button lands in row 11.
    int r = 1;
    for (const Row& row : rows) {
        g->addWidget(label(ch0, QLatin1String(row.heading)), r++, 0, 1, 2);
        *row.value = box(ch0, row.valueName, row.valueTip);
        g->addWidget(*row.value, r, 0);
        if (row.time) {
            *row.time = box(ch0, row.timeName, row.timeTip);
            g->addWidget(*row.time, r, 1);
        }
        ++r;
    }
    cmdClearMM = new QPushButton(QStringLiteral("Clear Min/Max/Ave"), ch0);
    cmdClearMM->setObjectName(QStringLiteral("cmdClearMM"));
    cmdClearMM->setToolTip(QStringLiteral("Clears the Min and Max values and times"));
    g->addWidget(cmdClearMM, r++, 0, 1, 2);
    chkRstMMClear = new QCheckBox(QStringLiteral("Clear min/max on reset"), ch0);
    chkRstMMClear->setObjectName(QStringLiteral("chkRstMMClear"));
    chkRstMMClear->setToolTip(QStringLiteral("Enables clear of min/max on a reset"));
    g->addWidget(chkRstMMClear, r++, 0, 1, 2);
    // The empty row after the last widget takes the spare height, which keeps the rows above
    // together at the top.
    g->setRowStretch(r, 1);
    SSTab1->addTab(ch0, QStringLiteral("Ch 0"));

    // Tab "Data".
    auto* data = new QWidget(SSTab1);
    auto* d = new QGridLayout(data);
    // The index i is the same for the label, the value box and the entry in UserFields.
    for (int i = 0; i < 10; ++i) {
        lblData[size_t(i)] = box(data, "lblData");
        // Replaces the plain name given by box() with an indexed one, such as lblData(3).
        lblData[size_t(i)]->setObjectName(QStringLiteral("lblData(%1)").arg(i));
        lblData[size_t(i)]->setText(QStringLiteral("Text1"));
        QLineEdit* v = box(data, "txtGetD");
        v->setObjectName(QStringLiteral("txtGetD(%1)").arg(i));
        v->setText(QStringLiteral("0"));
        v->setAlignment(Qt::AlignCenter);
        setBoxBackColor(v, kDataBoxIdle);
        txtGetD[size_t(i)] = v;
        // Ties the box's focus and key events to the handlers below. The index is captured by
        // value, since the loop variable is gone by the time an event comes.
        new DataBoxEvents(
            v, [this, i] { txtGetD_GotFocus(i); }, [this, i](int code) { return txtGetD_KeyPress(i, code); },
            [this, i] { txtGetD_LostFocus(i); });
        d->addWidget(lblData[size_t(i)], i, 0);
        d->addWidget(v, i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("Command1"), data);
    Command1->setObjectName(QStringLiteral("Command1"));
    d->addWidget(Command1, 10, 0, 1, 2);
    d->setRowStretch(11, 1);
    SSTab1->addTab(data, QStringLiteral("Data"));

    // Tab "Pntr": a number in the read-outs' forms is wider than half the narrow window, so each
    // notation's X and Y boxes stand one under the other below its heading, at full width. The
    // object background's boxes show a short "0.0" form and keep one line.
    auto* pntr = new QWidget(SSTab1);
    auto* p = new QGridLayout(pntr);
    p->setContentsMargins(4, 4, 4, 4);
    p->setVerticalSpacing(2);
    p->setColumnStretch(1, 1);
    // As with Row above, x and y are addresses of members that the loop fills in.
    struct PointerRow {
        const char* heading;
        QLineEdit** x;
        const char* xName;
        QLineEdit** y;
        const char* yName;
    };
    const PointerRow pointerRows[] = {
        {"Relative", &txtXR, "txtXR", &txtYR, "txtYR"},
        {"Absolute (a)", &txtXA, "txtXA", &txtYA, "txtYA"},
        {"Offset (f) ", &txtXO, "txtXO", &txtYO, "txtYO"},
        {"Percent (p)", &txtXP, "txtXP", &txtYP, "txtYP"},
    };
    // Starts the count again for this tab's grid. A notation takes three rows, heading, X and Y,
    // so the four fill rows 0 to 11 and the object background begins at row 12.
    r = 0;
    for (const PointerRow& row : pointerRows) {
        p->addWidget(label(pntr, QLatin1String(row.heading)), r++, 0, 1, 2);
        for (const auto& [axis, b, name] : {std::tuple{"X", row.x, row.xName}, std::tuple{"Y", row.y, row.yName}}) {
            *b = new ReadOutBox(pntr);
            (*b)->setObjectName(QLatin1String(name));
            p->addWidget(label(pntr, QLatin1String(axis)), r, 0);
            p->addWidget(*b, r++, 1);
        }
    }
    p->addWidget(label(pntr, QStringLiteral("Object Background")), r++, 0, 1, 2);
    auto* back = new QHBoxLayout;
    txtBackX = box(pntr, "txtBackX");
    txtBackY = box(pntr, "txtBackY");
    // These pairs copy the pointers, so both boxes must exist before the loop.
    for (const auto& [axis, b] : {std::pair{"X", txtBackX}, std::pair{"Y", txtBackY}}) {
        back->addWidget(label(pntr, QLatin1String(axis)));
        back->addWidget(b, 1);
    }
    p->addLayout(back, r++, 0, 1, 2);
    chkBakcGrid = new QCheckBox(QStringLiteral("Show Grid"), pntr);
    chkBakcGrid->setObjectName(QStringLiteral("chkBakcGrid"));
    p->addWidget(chkBakcGrid, r++, 0, 1, 2);
    p->setRowStretch(r, 1);
    SSTab1->addTab(pntr, QStringLiteral("Pntr"));

    connect(cmdClearMM, &QPushButton::clicked, this,
            [this] { trapped(m_app, QStringLiteral("frmValues.cmdClearMM_Click"), [this] { cmdClearMM_Click(); }); });
    // clicked comes from the user's press and not from setChecked, so ticking the box in code does
    // not draw the grid.
    connect(chkBakcGrid, &QCheckBox::clicked, this,
            [this] { trapped(m_app, QStringLiteral("frmValues.chkBakcGrid_Click"), [this] { chkBakcGrid_Click(); }); });
    // A box the user empties takes the next value, as a cleared one does.
    connect(txtMaxVal, &QLineEdit::textChanged, this, [this](const QString& t) { m_maxEmpty = t.isEmpty(); });
    // textChanged also fires when code sets the text, so writing a figure into the box lowers the
    // flag and clearing the box raises it.
    connect(txtMinVal, &QLineEdit::textChanged, this, [this](const QString& t) { m_minEmpty = t.isEmpty(); });
    // The same design size as in kPlacement, at 15 twips to a pixel: 176 by 371 pixels.
    resize(2640 / 15, 5565 / 15);
}

void ValuesWindow::Form_Load() { loadPlacement(m_app, *this, kPlacement); }

// Uses the same keys as Form_Load, so that the position saved here is the one looked up there.
void ValuesWindow::Form_Unload() { savePlacement(m_app, *this, kPlacement); }

// Refuses the close and hides instead, so the boxes, the extremes and pointers to this window
// remain valid.
void ValuesWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    hide();
}

bool ValuesWindow::clearOnReset() const { return chkRstMMClear->isChecked(); }

void ValuesWindow::setClearOnReset(bool on) { chkRstMMClear->setChecked(on); }

// Keeps the copies of a field in step: the program state, the box here and, for field 0, the main
// window's box. The index must be 0 to 9.
void ValuesWindow::setUserField(int i, const QString& value)
{
    m_app.state().UserFields.at(size_t(i)) = value;
    txtGetD.at(size_t(i))->setText(value);
    if (i == 0)
        m_app.mainWindow().txtGetD->setText(value);
}

void ValuesWindow::cmdClearMM_Click()
{
    // The lines before the clear have their texts first; the clear then empties them.
    writeReadouts();
    // Figures still pending at this point would be written into the emptied boxes at the next
    // pass, which is why writeReadouts runs first. The last value and its time are left standing.
    for (QLineEdit* b : {txtMinTime, txtMaxTime, txtMinVal, txtMaxVal, txtAverage})
        b->clear();
    // Set by hand because clear() on a box that is already empty emits no textChanged. With the
    // flags up the next value is taken whatever its sign: -5 is not above the 0 stored below, yet
    // it becomes the maximum.
    m_maxEmpty = true;
    m_minEmpty = true;
    ValuesMax = 0;
    ValuesMin = 0;
    Plot& plot = m_app.plot();
    // Count and sum go back together, so the average starts again from the next values.
    plot.live.ValuesCount = 0;
    plot.live.ValuesSum = 0;
    plot.CMM();
}

void ValuesWindow::chkBakcGrid_Click()
{
    PictureBox* back = m_app.mainWindow().PicBack;
    if (chkBakcGrid->isChecked()) {
        // Draws lines at 0, 10 and so on to 100, eleven in each direction, in coordinates that run
        // from 0 to 100 both ways.
        for (int i = 0; i <= 100; i += 10) {
            back->line(i, 0, i, 100, 0);
            back->line(0, i, 100, i, 0);
        }
    } else {
        back->cls();
    }
}

void ValuesWindow::txtGetD_GotFocus(int i) { setBoxBackColor(txtGetD.at(size_t(i)), kDataBoxFocused); }

bool ValuesWindow::txtGetD_KeyPress(int, int code)
{
    // Code 13 is the Enter key. Moving the focus away makes the box lose it, and the lost-focus
    // handler then stores the text.
    if (code != 13)
        return false;
    Command1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Typed text reaches the program state only here, when the focus leaves the box; until then the
// state holds the earlier value.
void ValuesWindow::txtGetD_LostFocus(int i)
{
    QLineEdit* b = txtGetD.at(size_t(i));
    setBoxBackColor(b, kDataBoxIdle);
    m_app.state().UserFields.at(size_t(i)) = b->text();
}

void ValuesWindow::setFieldLabel(int i, const QString& text) { lblData.at(size_t(i))->setText(text); }

void ValuesWindow::resetUserFields()
{
    // Every new plot resets them: a field that already shows its default is left alone.
    static const std::array<QString, 10> labels = [] {
        // Built once, on the first call, and shared from then on: "Data 0" to "Data 9".
        std::array<QString, 10> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = QStringLiteral("Data ") + QString::number(i);
        return all;
    }();
    const QString zero = QStringLiteral("0");
    for (size_t i = 0; i < 10; ++i) {
        lblData[i]->setText(labels[i]);
        if (txtGetD[i]->text() != zero)
            txtGetD[i]->setText(zero);
        // Written even when the box already shows 0, because the box and the state can differ
        // while the user is typing.
        m_app.state().UserFields[i] = zero;
    }
}

// --- Channel 0 ------------------------------------------------------------------------------

void ValuesWindow::showAnalogValue(double v)
{
    // Only records the figures; no text is formatted here, so the call stays cheap when values
    // come fast.
    const Plot& plot = m_app.plot();
    const double t = plot.time.lineTime;
    const QString& mask = m_app.state().ValueMask;
    // The mask is kept with the value and its time, so the later text comes from one consistent
    // set. A newer value replaces one that was not yet written.
    m_last = {true, v, t, mask};
    // The count must be above 0 here, so the caller has to add the value to the live sum and count
    // first.
    m_average = plot.live.ValuesSum / plot.live.ValuesCount;
    // The comparison is strict, so a repeated maximum keeps the time at which it was first
    // reached. After a clear, -5 followed by -3 gives a maximum of -3 and a minimum of -5.
    if (m_maxEmpty || v > ValuesMax) {
        ValuesMax = v;
        m_max = {true, v, t, mask};
        m_maxEmpty = false;
    }
    if (m_minEmpty || v < ValuesMin) {
        ValuesMin = v;
        m_min = {true, v, t, mask};
        m_minEmpty = false;
    }
}

// Skipped figures are not lost: they stay pending, and showEvent writes them when the window
// appears.
void ValuesWindow::showReadouts()
{
    // Formatting five boxes every pass costs the data path while nobody can see them.
    if (isVisible())
        writeReadouts();
}

void ValuesWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    writeReadouts();
}

// Writes the figures marked pending and lowers their marks, so a second call without new values
// changes nothing.
void ValuesWindow::writeReadouts()
{
    if (m_last.pending) {
        m_last.pending = false;
        txtDataVal->setText(format(m_last.value, m_last.mask));
        txtDataTime->setText(timeText(m_last.time));
        // The average changes with the last value, so it shares that figure's mark and mask.
        txtAverage->setText(format(m_average, m_last.mask));
    }
    // Takes the figure by reference, since it lowers the mark in the member itself.
    auto show = [this](Figure& f, QLineEdit* value, QLineEdit* time) {
        if (!f.pending)
            return;
        f.pending = false;
        value->setText(format(f.value, f.mask));
        time->setText(extremeTimeText(f.time));
    };
    show(m_max, txtMaxVal, txtMaxTime);
    show(m_min, txtMinVal, txtMinTime);
}

// Pending figures go out first; otherwise a later pass would overwrite the texts given here. The
// texts come in the order of the list below, a shorter list leaves the remaining boxes as they
// are, and texts beyond the fifth are ignored.
void ValuesWindow::setValueBoxes(const QStringList& texts)
{
    writeReadouts();
    QLineEdit* const boxes[] = {txtMaxTime, txtMaxVal, txtMinTime, txtMinVal, txtAverage};
    for (int i = 0; i < 5 && i < texts.size(); ++i)
        boxes[i]->setText(texts.at(i));
}

QString ValuesWindow::timeText(double t) const { return m_app.plot().CRealT(t); }

// The times of the extremes follow the menu's real-time setting. With it off, the time is divided
// by the axis divisor and shown to two decimals: 90 with a divisor of 60 gives 1.50.
QString ValuesWindow::extremeTimeText(double t) const
{
    Plot& plot = m_app.plot();
    if (m_app.mainWindow().isChecked(QStringLiteral("mnuRealTime")))
        return plot.CRealT(t);
    return format(t / plot.axis.TimeDivisor, u"0.00");
}

void ValuesWindow::showReadOut(const CursorReadOut& r)
{
    // Pairs the boxes with pointers into r, which are used only during this call.
    const std::pair<QLineEdit*, const QString*> boxes[] = {
        {txtPlotTime, &r.txtPlotTime}, {txtPlotVal, &r.txtPlotVal}, {txtXR, &r.txtXR}, {txtYR, &r.txtYR},
        {txtXA, &r.txtXA},             {txtYA, &r.txtYA},           {txtXO, &r.txtXO}, {txtYO, &r.txtYO},
        {txtXP, &r.txtXP},             {txtYP, &r.txtYP},
    };
    // Boxes whose text is unchanged are skipped, because setText would move the caret and drop a
    // selection even for the same text.
    for (const auto& [b, text] : boxes)
        if (b->text() != *text)
            b->setText(*text);
}

}  // namespace tw
