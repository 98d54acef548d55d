// The editor window itself: its widgets and places, loading, activation, layout, closing and
// the drags its palette pages start.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/Twips.h"
#include "objeditor/KindPage.h"
#include "objects/ObjectDrag.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"
#include "platform/AddinRegistry.h"
#include "platform/TextPaste.h"
#include "ui/TabRows.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>

namespace tw {

namespace {

// The window's starting size in twips. The constructor turns it into pixels once, after every
// widget is built; from then on Form_Resize works from the window's actual frame size, not from
// these numbers.
constexpr int kDesignWidth = 7365;
constexpr int kDesignHeight = 8010;

// Handed to guardEntry with each step of Form_Load and each rule of Form_Resize, to say which
// procedure was running.
const QString kLoadProc = QStringLiteral("frmObjSet Load  ");
const QString kResizeProc = QStringLiteral("frmObjSet Form_Resize  ");

// Places a widget by its box in twips; the width is kept in twips as set, so that the layout
// rules read back what they wrote.
template <class W>
W* placed(W* w, const char* name, int left, int top, int width, int height)
{
    // TabPage reads twLeft and twTop back, and twWidth() and twHeight() read the other two. Qt
    // does not keep these properties in step with the real geometry, so a later size change has to
    // go through resizeTwips, or the layout rules go on working with the old numbers.
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    w->setProperty("twLeft", left);
    w->setProperty("twTop", top);
    w->setProperty("twWidth", width);
    w->setProperty("twHeight", height);
    return w;
}

// A page of the tab control. Its widgets' boxes are given from the control's top-left corner,
// its tabs included, as the control's design places them; the page keeps them there wherever the
// pages lie below the tabs.
class TabPage : public QWidget {
public:
    // The control is only pointed to, not owned. It must be alive and lie in the same window as
    // the page whenever the page is shown or resized, because keepPlaces maps both corners into
    // that window.
    explicit TabPage(const QWidget* control) : m_control(control) {}

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        keepPlaces();
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // A move without a change of size sends no resize event, so the places are worked out
        // again each time the page is shown.
        keepPlaces();
    }

private:
    void keepPlaces()
    {
        // How far the page's corner lies from the control's corner, both taken in window
        // coordinates so that the control's own place cancels out. With the page 30 pixels below
        // the control's top and 15 twips to a pixel, a widget whose twTop is 660 belongs 44 pixels
        // below the control's top and so goes to y = 14 on the page.
        const QPoint offset = mapTo(window(), QPoint()) - m_control->mapTo(window(), QPoint());
        // Direct children only: the inner parts of a combo box or a list are laid out by their own
        // parent. A child that did not go through placed() has no twLeft and twTop and stays where
        // it is.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QVariant left = w->property("twLeft");
            const QVariant top = w->property("twTop");
            if (left.isValid() && top.isValid())
                w->move(twipsToPixels(left.toInt()) - offset.x(), twipsToPixels(top.toInt()) - offset.y());
        }
    }
    const QWidget* m_control;
};

// A caption breaks at its blanks onto the next line when its box is too narrow for it, as the
// window's design has it (boxes two or three lines high hold such captions).
QLabel* label(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    auto* x = placed(new QLabel(QLatin1String(text), parent), name, l, t, w, h);
    // Plain text keeps a caption from being read as markup, which would also fold a run of blanks
    // such as the one in "X        Y".
    x->setTextFormat(Qt::PlainText);
    x->setWordWrap(true);
    return x;
}

QLineEdit* lineBox(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return placed(new QLineEdit(QLatin1String(text), parent), name, l, t, w, h);
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return placed(new QPushButton(QLatin1String(text), parent), name, l, t, w, h);
}

QCheckBox* check(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return placed(new QCheckBox(QLatin1String(text), parent), name, l, t, w, h);
}

// A multi-line code box with both scroll bars.
QPlainTextEdit* codeBox(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* b = placed(new PlainTextBox(parent), name, l, t, w, h);
    // Without wrapping, each line of code stays on one row and a long one is reached with the
    // horizontal scroll bar.
    b->setLineWrapMode(QPlainTextEdit::NoWrap);
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return b;
}

void setBack(QWidget* w, const QColor& back, const QColor& fore = QColor())
{
    // A child widget does not fill its own background unless told to, so a colour for the Window
    // role would not show on a label. Labels and frames paint with Window, text boxes with Base;
    // setting both lets one function serve either. An invalid fore colour, the default, leaves the
    // text colour alone.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    if (fore.isValid()) {
        p.setColor(QPalette::WindowText, fore);
        p.setColor(QPalette::Text, fore);
    }
    w->setPalette(p);
}

// A label with a border; its text starts right inside the border.
QLabel* bordered(QLabel* l)
{
    l->setFrameShape(QFrame::Box);
    l->setIndent(0);
    return l;
}

// The samples' own small pictures: a meter, a gauge, a picture and an image button.
QPixmap samplePicture(const char* what)
{
    // Every picture is drawn on a 48 by 32 canvas and later stretched to its label's box. A name
    // that matches none of the three tests gets the raised button of the last branch, which is how
    // "imgbut" is drawn.
    QPixmap pm(48, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QByteArray w(what);
    if (w == "meter") {
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at 30 degrees and runs for 120, so it ends at 150 and forms an even dome over
        // the dial.
        p.drawArc(QRect(4, 6, 40, 40), 30 * 16, 120 * 16);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(24, 26, 34, 10);
    } else if (w == "gauge") {
        p.fillRect(QRect(18, 2, 12, 28), Qt::lightGray);
        // The column runs from y = 2 to y = 30, and the green covers its lower 16 of 28 pixels, so
        // the gauge looks a little over half full.
        p.fillRect(QRect(18, 14, 12, 16), Qt::green);
        p.setPen(Qt::black);
        p.drawRect(QRect(18, 2, 12, 28));
    } else if (w == "image") {
        p.fillRect(QRect(0, 0, 48, 20), QColor(135, 190, 240));
        p.setBrush(QColor(60, 150, 60));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(0, 32), QPoint(18, 12), QPoint(34, 32)}));
        p.setBrush(Qt::yellow);
        p.drawEllipse(QPoint(38, 8), 4, 4);
    } else {
        p.fillRect(QRect(4, 4, 40, 24), QColor(200, 200, 200));
        // White on the top and left edges and dark grey on the right and bottom make the grey box
        // look raised.
        p.setPen(Qt::white);
        p.drawLine(4, 4, 44, 4);
        p.drawLine(4, 4, 4, 28);
        p.setPen(Qt::darkGray);
        p.drawLine(44, 4, 44, 28);
        p.drawLine(4, 28, 44, 28);
        p.setBrush(Qt::red);
        p.drawEllipse(QPoint(24, 16), 6, 6);
    }
    return pm;
}

// Width and height of a widget in twips: as last set in twips, else from its pixels.
int twWidth(const QWidget* w)
{
    // The stored number is preferred because pixels lose precision. At 15 twips to a pixel, 1000
    // twips can only be 66 or 67 pixels, which would read back as 990 or 1005, and rules that
    // build on an earlier width would drift.
    const QVariant v = w->property("twWidth");
    return v.isValid() ? v.toInt() : int(pixelsToTwips(w->width()));
}

int twHeight(const QWidget* w)
{
    const QVariant v = w->property("twHeight");
    return v.isValid() ? v.toInt() : int(pixelsToTwips(w->height()));
}

// A new size in twips; a negative one is refused.
void resizeTwips(QWidget* w, int width, int height)
{
    // Checked before anything changes, so a refused size leaves both the pixels and the stored
    // twips as they were. Zero is accepted. Callers must be ready for the RunError; Form_Resize
    // makes each of its calls inside guardEntry.
    if (width < 0 || height < 0)
        throw RunError(RunError::InvalidPropertyValue);
    w->resize(twipsToPixels(width), twipsToPixels(height));
    w->setProperty("twWidth", width);
    w->setProperty("twHeight", height);
}

}  // namespace

// These two stand outside the unnamed namespace so that other files can work with the same stored
// twips. The height is written back as it was read, and a negative width throws as in resizeTwips.
void setWidthTwips(QWidget* w, int width) { resizeTwips(w, width, twHeight(w)); }
int widthTwipsOf(const QWidget* w) { return twWidth(w); }

// The order matters. The page builders fill m_samples, which the filter loop below walks, and the
// wiring and Form_Load use widgets that must already exist. A widget added to a page after the
// filter loop would not start a drag.
ObjectEditor::ObjectEditor(App& app) : QWidget(nullptr, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmObjSet"));
    setWindowTitle(QStringLiteral("Plot Object Configuration Editor"));

    SSTab1 = placed(new QTabWidget(this), "SSTab1", 120, 60, 2700, 3915);
    // The four tabs share one row across the control, as its design has them.
    auto* tabRows = new TabRows(SSTab1, 4, this);
    const char* const tabs[] = {"Objects", "Media", "Col/Val", "Config"};
    std::array<QWidget*, 4> pages{};
    for (size_t i = 0; i < pages.size(); ++i) {
        // The pages measure their offset from tabRows, not from SSTab1, so the boxes given in the
        // page builders count from the corner of tabRows.
        pages[i] = new TabPage(tabRows);
        SSTab1->addTab(pages[i], QLatin1String(tabs[i]));
    }
    tabRows->place(SSTab1->geometry());
    buildObjectsPage(pages[0]);
    buildMediaPage(pages[1]);
    buildColourPage(pages[2]);
    buildConfigPage(pages[3]);
    // Index 3 is the "Config" page, so the window opens on the settings and not on the samples.
    SSTab1->setCurrentIndex(3);
    buildEditingArea();
    buildFrames();

    // Kept in a member that eventFilter calls, so the way a drag is run can be exchanged without
    // touching the event code. The call returns only when the drag is over, and other events are
    // handled in the meantime.
    startDrag = [](QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& icon) {
        // Its source owns it: the lines that run while it waits may take the source with them.
        const QPointer<QDrag> drag = new QDrag(source);
        // QDrag takes ownership of the data, hence release(): if the unique_ptr kept it too, it
        // would be freed twice.
        drag->setMimeData(data.release());
        if (!icon.isNull())
            drag->setPixmap(icon);
        drag->exec(Qt::CopyAction | Qt::MoveAction);
        if (drag)
            drag->deleteLater();
    };
    // A press on a compound widget arrives at an inner part, such as the line edit of a combo box
    // or the viewport of a text box, and not at the sample itself. So each inner part gets the
    // filter as well, and its twDragSource property leads eventFilter back to the sample. The
    // colour swatches are in m_samples too.
    for (QWidget* s : m_samples) {
        s->installEventFilter(this);
        for (QWidget* child : s->findChildren<QWidget*>()) {
            child->setProperty("twDragSource", QVariant::fromValue(static_cast<QObject*>(s)));
            child->installEventFilter(this);
        }
    }

    // The activated signal comes only from a choice by the user. Setting the index in code, as
    // Form_Load does, does not run drpObjects_Click, which is why Form_Load selects and loads the
    // first entry itself.
    connect(drpObjects, &QComboBox::activated, this, [this] { drpObjects_Click(); });
    wireFieldBoxes();

    wireCommands();
    wireAreaBoxes();
    wireMedia();
    wireAddins();
    // Each kind's page goes to its kind, where the showing and the apply step find it.
    registerKindPages(m_app.objects());

    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    // No place is kept: the first showing centres the window on the main window. The resize
    // rule makes the code boxes 3300 twips narrower and 6000 twips lower than the window.
    centreOnMainWindowFirst(m_app, *this, usableMinimum(*this, 3300, 6000));
    // Comes last because its steps fill the lists, bars and swatches built above and select the
    // first entry through them.
    Form_Load();
}

void ObjectEditor::buildObjectsPage(QWidget* page)
{
    auto sample = [this](QWidget* w, const char* head, const char* tip) {
        w->setToolTip(QLatin1String(tip));
        // The head is what dragData hands to ObjectDrag::sample, and it need not match the
        // widget's name: objBanner carries "oBanner." and oDrop carries "odrop.". A change of the
        // widget's name therefore leaves the drag as it is, while a change of the head does not.
        w->setProperty("twHead", QLatin1String(head));
        m_samples.push_back(w);
    };
    oLabel = placed(bordered(new QLabel(QStringLiteral("oLabel"), page)), "oLabel", 60, 720, 615, 285);
    sample(oLabel, "oLabel.", "Label Object");
    oButton = button(page, "oButton", "oButton", 60, 1080, 675, 315);
    sample(oButton, "oButton.", "Button Object");
    oText = lineBox(page, "oText", "oText", 60, 1440, 660, 285);
    sample(oText, "oText.", "Text Object");
    objBanner = placed(bordered(new QLabel(QStringLiteral("oBanner"), page)), "objBanner", 60, 1800, 675, 315);
    setBack(objBanner, QColor(0, 0, 255), QColor(255, 255, 0));
    sample(objBanner, "oBanner.", "Banner object");
    objoSText = placed(new PlainTextBox(QStringLiteral("oSText\n"), page), "objoSText", 60, 2160, 855, 315);
    objoSText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    objoSText->document()->setDocumentMargin(1);  // the sample's name fits beside its scroll bar
    sample(objoSText, "oSText.", "Scrolling Text Box");
    oDrop = placed(new QComboBox(page), "oDrop", 60, 2520, 660, 315);
    // Has to come before the cursor line below, since lineEdit() returns null for a combo box that
    // is not editable.
    oDrop->setEditable(true);
    oDrop->setEditText(QStringLiteral("Combo1"));
    oDrop->lineEdit()->setCursorPosition(0);  // the narrow sample shows the text's start
    sample(oDrop, "odrop.", "Drop Down Object");
    oVSlider = placed(new QSlider(Qt::Vertical, page), "oVSlider", 840, 660, 165, 915);
    sample(oVSlider, "oVSlider.", "Vert. Slider Object");
    oHBar = placed(new QProgressBar(page), "oHBar", 840, 1620, 705, 240);
    oHBar->setTextVisible(false);
    sample(oHBar, "oHBar.", "Horizontal Bar Object");
    oCheck = check(page, "oCheck", "oCheck", 960, 1980, 870, 210);
    sample(oCheck, "oCheck.", "Checkbox Object");
    oPLOT = placed(bordered(new QLabel(QStringLiteral("oPlot"), page)), "oPLOT", 780, 2520, 675, 315);
    setBack(oPLOT, QColor(128, 255, 128));
    sample(oPLOT, "oPlot.", "Plotting Object");
    oVBar = placed(new QProgressBar(page), "oVBar", 1200, 720, 240, 810);
    oVBar->setOrientation(Qt::Vertical);
    oVBar->setTextVisible(false);
    sample(oVBar, "oVBar.", "Vertical Bar Object");
    // The pixmap is stretched to the box without keeping its proportions, so the 48 by 32 gauge
    // drawing ends up tall and narrow in its box of 210 by 585 twips.
    auto picture = [&](const char* name, const char* what, int l, int t, int w, int h) {
        auto* p = placed(new QLabel(page), name, l, t, w, h);
        p->setPixmap(samplePicture(what));
        p->setScaledContents(true);
        return p;
    };
    oMeter = picture("oMeter", "meter", 1500, 780, 645, 375);
    sample(oMeter, "oMeter.", "Meter Object");
    oGauge = picture("oGauge", "gauge", 2220, 780, 210, 585);
    sample(oGauge, "oGauge.", "Gauge Object");
    oImgBut = picture("oImgBut", "imgbut", 1500, 1260, 255, 300);
    sample(oImgBut, "oImgBut.", "Image Button Object");
    oImage = picture("oImage", "image", 1800, 1260, 300, 285);
    sample(oImage, "oImage.", "Image Object");
    oHSlider = placed(new QSlider(Qt::Horizontal, page), "oHSlider", 1560, 1620, 855, 180);
    sample(oHSlider, "oHSlider.", "Horiz. Slider Object");
    oList = placed(new QListWidget(page), "oList", 1560, 2400, 885, 450);
    sample(oList, "olist.", "List Object");

    Label6 = label(page, "Label6", "Additonal Controls", 120, 2880, 1380, 195);
    lstControlFiles = placed(new QListWidget(page), "lstControlFiles", 60, 3120, 2415, 675);
    // An empty picture box over the add-in list: hidden, so that it takes no clicks from the list.
    Image1 = placed(new QLabel(page), "Image1", 1620, 3060, 795, 735);
    Image1->hide();
    // Mouse events on a list go to its viewport, so the filter sits there and the property names
    // the list as the source. The list is not in m_samples, so a plain click still selects an
    // entry and only a move with the button held starts a drag.
    lstControlFiles->viewport()->installEventFilter(this);
    lstControlFiles->viewport()->setProperty("twDragSource", QVariant::fromValue(static_cast<QObject*>(lstControlFiles)));
}

void ObjectEditor::buildMediaPage(QWidget* page)
{
    Drive1 = placed(new QComboBox(page), "Drive1", 120, 660, 1095, 315);
    PicImage = placed(bordered(new QLabel(page)), "PicImage", 1680, 600, 480, 420);
    PicImage->setScaledContents(true);
    Dir1 = placed(new QListWidget(page), "Dir1", 120, 1020, 2325, 1215);
    File1 = placed(new QListWidget(page), "File1", 120, 2280, 2370, 1260);
    File1->setToolTip(
        QStringLiteral("Drag image to object image box or click to place file text in clipboard then paste text"));
    Command3 = button(page, "Command3", "Data", 180, 3600, 615, 255);
    Command3->setToolTip(QStringLiteral("Change to data directory"));
    Command2 = button(page, "Command2", "Media", 900, 3600, 615, 255);
    Command2->setToolTip(QStringLiteral("change to media directory"));
    Command1 = button(page, "Command1", "Macro", 1620, 3600, 615, 255);
    Command1->setToolTip(QStringLiteral("change to current macro directory"));
    // The file list and the preview are two handles for the same drag: dragData takes the file
    // selected in File1 for both. The property differs so that the source, and with it the picture
    // under the mouse, is the widget that was grabbed.
    for (QWidget* w : {static_cast<QWidget*>(File1->viewport()), static_cast<QWidget*>(PicImage)}) {
        w->installEventFilter(this);
        w->setProperty("twDragSource",
                       QVariant::fromValue(static_cast<QObject*>(w == PicImage ? static_cast<QWidget*>(PicImage) : File1)));
    }
}

void ObjectEditor::buildColourPage(QWidget* page)
{
    // Two rows of eight, 240 twips apart. Swatch 10 has column 2, so it lies at left 180 + 480 =
    // 660, in the lower row at top 960. Each is 255 wide, so neighbours overlap by 15 twips and
    // their borders meet.
    for (int i = 0; i < 16; ++i) {
        const QByteArray name = "picColor(" + QByteArray::number(i) + ')';
        QLabel* s = bordered(new QLabel(page));
        picColor.at(size_t(i)) = placed(s, name.constData(), 180 + 240 * (i % 8), i < 8 ? 660 : 960, 255, 315);
        m_samples.push_back(s);
    }
    // The position in this list is the number passed to optList_Click, so the order must not
    // change without that method, and there must be an entry for each element of optList.
    const std::tuple<const char*, int, int, int> options[] = {
        {"Values", 180, 1380, 795}, {"Math", 1080, 1380, 675}, {"Inst.", 180, 1620, 675}, {"Drawing", 1080, 1620, 1035}};
    for (size_t i = 0; i < optList.size(); ++i) {
        const auto& [text, l, t, w] = options[i];
        const QByteArray name = "optList(" + QByteArray::number(int(i)) + ')';
        optList[i] = placed(new QRadioButton(QLatin1String(text), page), name.constData(), l, t, w, 240);
        // The clicked signal is not sent by setChecked, so checking the first option below does
        // not fill the list; Form_Load calls optList_Click(0) for that.
        connect(optList[i], &QRadioButton::clicked, this, [this, i] { optList_Click(int(i)); });
    }
    optList[0]->setChecked(true);
    lstValue = placed(new QListWidget(page), "lstValue", 180, 1920, 2175, 1110);
    lstValue->setToolTip(QStringLiteral("Click to place on clipboard"));
    lstValue->viewport()->installEventFilter(this);
    lstValue->viewport()->setProperty("twDragSource", QVariant::fromValue(static_cast<QObject*>(lstValue)));
    txtValInst = placed(new PlainTextBox(QStringLiteral("Text1"), page), "txtValInst", 180, 3060, 2175, 735);
    txtValInst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBack(txtValInst, QColor(224, 224, 224));
}

void ObjectEditor::buildConfigPage(QWidget* page)
{
    // One label heads both columns. Its run of blanks puts the Y near the second box, at 1440, so
    // the spacing is part of the layout.
    Label5 = label(page, "Label5", "X        Y", 1080, 705, 675, 195);
    Label57 = label(page, "Label57", "Plot Percent:", 45, 960, 975, 270);
    txtPPERX = lineBox(page, "txtPPERX", "50", 1020, 900, 390, 285);
    txtPPERY = lineBox(page, "txtPPERY", "50", 1440, 900, 390, 285);
    cmdPPER = button(page, "cmdPPER", "Set", 1860, 900, 495, 270);
    Label2 = label(page, "Label2", "App Percent:", 45, 1260, 975, 270);
    txtFPERX = lineBox(page, "txtFPERX", "100", 1020, 1260, 390, 285);
    txtFPERY = lineBox(page, "txtFPERY", "100", 1440, 1260, 390, 285);
    cmdFPER = button(page, "cmdFPER", "Set", 1860, 1260, 495, 270);
    cmdDelPOBJ = button(page, "cmdDelPOBJ", "Clear all plot objects", 360, 2160, 1815, 375);
    cmdSave = button(page, "cmdSave", "Build Macro from Settings", 120, 3120, 2235, 315);
}

void ObjectEditor::buildEditingArea()
{
    drpObjects = placed(new QComboBox(this), "drpObjects", 2880, 45, 1935, 315);
    Label3 = label(this, "Label3", "Name:", 2880, 480, 495, 240);
    txtObjName = lineBox(this, "txtObjName", "objName", 3375, 420, 1350, 300);
    const char* const moveTip = "Use direction arrow keys to position object. Hold SHIFT for small change";
    const char* const sizeTip = "Use direction arrow keys to resize object. Hold SHIFT for small change";
    // The first four pairs of label and box, each with its caption, label box, text box and tip.
    // The arrow keys move the object from the first two and resize it from the last two.
    const std::tuple<const char*, std::array<int, 4>, std::array<int, 4>, const char*> common[] = {
        {"Left:", {2910, 825, 405, 255}, {3360, 795, 525, 285}, moveTip},
        {"Top:", {2910, 1170, 405, 255}, {3360, 1155, 525, 285}, moveTip},
        {"Width:", {3960, 840, 525, 255}, {4560, 795, 525, 315}, sizeTip},
        {"Height:", {4020, 1200, 525, 255}, {4560, 1155, 525, 315}, sizeTip}};
    // Tops of the pairs from index 4 on, looked up with i - 4: seven entries for the pairs 4 to
    // 10. A further pair needs an entry in both lists.
    const int rowTops[] = {1500, 1860, 2220, 2565, 2925, 3285, 3660};
    const int labelTops[] = {1515, 1875, 2220, 2580, 2925, 3285, 3660};
    for (int i = 0; i <= 10; ++i) {
        const QByteArray ln = "lblObj(" + QByteArray::number(i) + ')';
        const QByteArray tn = "txtObj(" + QByteArray::number(i) + ')';
        std::array<int, 4> lb{};
        std::array<int, 4> tb{};
        const char* caption = "";
        const char* tip = nullptr;
        if (i < 4) {
            std::tie(caption, lb, tb, tip) = common[i];
        } else {
            // The captions of the kind pages start at the column's edge, so that the longest
            // ("Border (0/1):") fits before the boxes.
            lb = {2880, labelTops[i - 4], 945, 255};
            // Pair 6, for example, has its label at top 2220 and its box at left 3855, top 2220;
            // pair 9 has its box at left 3840, top 3285. These captions start empty.
            tb = {(i == 5 || i >= 9) ? 3840 : 3855, rowTops[i - 4], 1290, 285};
        }
        lblObj.at(size_t(i)) = label(this, ln.constData(), caption, lb[0], lb[1], lb[2], lb[3]);
        txtObj.at(size_t(i)) = lineBox(this, tn.constData(), "", tb[0], tb[1], tb[2], tb[3]);
        if (tip)
            txtObj.at(size_t(i))->setToolTip(QLatin1String(tip));
    }
    // The two pictures and the Clear button lie over the boxes of the later pairs, which reach
    // from about 3855 to 5145 twips. Siblings made later are stacked on top, so while both are
    // visible these cover the boxes.
    picImgU = placed(bordered(new QLabel(this)), "picImgU", 4440, 1500, 555, 555);
    picImgU->setScaledContents(true);
    picImgD = placed(bordered(new QLabel(this)), "picImgD", 4440, 2160, 555, 555);
    picImgD->setScaledContents(true);
    cmdClrList = button(this, "cmdClrList", "Clear", 4260, 2940, 795, 315);
    lblFont = label(this, "lblFont", "obj.Font =", 3060, 3540, 765, 195);
    cmdFont = button(this, "cmdFont", "...", 3480, 3735, 315, 300);
    txtFont = lineBox(this, "txtFont", "font", 3840, 3600, 1275, 495);
    // The three check boxes lie between the columns above and the frames below.
    chkGrid = check(this, "chkGrid", "Show Grid", 2880, 3960, 1080, 240);
    chkReset = check(this, "chkReset", "Refreshes", 4020, 3960, 1080, 240);
    chkUnlock = check(this, "chkUnlock", "Unlock Plot Objects", 420, 3975, 1755, 225);
    chkUnlock->setToolTip(QStringLiteral("Allows repositioning of objects"));

    FrmObjOCX = placed(new QGroupBox(QStringLiteral("Properties/Functions"), this), "FrmObjOCX", 2940, 1470, 3975, 2565);
    drpProps = placed(new QListWidget(FrmObjOCX), "drpProps", 60, 240, 2055, 1035);
    connect(drpProps, &QListWidget::itemClicked, this, [this] { drpProps_Click(); });
    // The five value editors from here to txtSpecialObj share one spot at 60, 1320 inside the
    // frame, so they are alternatives: with several visible, the one created later hides those
    // beneath it. Places here count from the corner of FrmObjOCX, not from the window.
    txtObjText = lineBox(FrmObjOCX, "txtObjText", "Text1", 60, 1320, 1995, 375);
    chkObjCheck = check(FrmObjOCX, "chkObjCheck", "", 60, 1320, 1755, 375);
    cboObjList = placed(new QComboBox(FrmObjOCX), "cboObjList", 60, 1320, 1935, 315);
    cboObjList->setEditable(true);
    cboObjList->setEditText(QStringLiteral("cboObjList"));
    cboObjListOnly = placed(new QComboBox(FrmObjOCX), "cboObjListOnly", 60, 1320, 1935, 315);
    txtSpecialObj = lineBox(FrmObjOCX, "txtSpecialObj", "Text1", 60, 1320, 1575, 345);
    setBack(txtSpecialObj, Qt::white);
    cmdCallSpecial = button(FrmObjOCX, "cmdCallSpecial", "...", 1740, 1380, 375, 315);
    QFont bold = cmdCallSpecial->font();
    bold.setBold(true);
    cmdCallSpecial->setFont(bold);
    txtobjectTip = placed(new PlainTextBox(FrmObjOCX), "txtobjectTip", 60, 1740, 2055, 735);
    txtobjectTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBack(txtobjectTip, QColor(224, 224, 224));
    picControl = placed(new PictureBox(this), "picControl", 3660, 360, 5595, 4275);
    // It is the newest child at this point and its box overlaps much of the editing area from 3660
    // twips rightwards. Sent to the bottom, it does not cover those widgets when it is shown.
    picControl->lower();
    picControl->hide();  // shown only while an add-in file's preview is in it
}

void ObjectEditor::buildFrames()
{
    auto frame = [](auto* f, const char* name, int l, int t, int w, int h) { return placed(f, name, l, t, w, h); };
    // This frame and the five after it take the same area under the tabs, so they are meant to be
    // seen one at a time. No layout manages them: a new frame needs its own rules in Form_Resize,
    // or it keeps its first size. The boxes of the widgets inside count from their frame's corner.
    frmCode = frame(new QFrame(this), "frmCode", 0, 4200, 5175, 2835);
    cmdDel = button(frmCode, "cmdDel", "Delete", 4140, 180, 825, 315);
    chkVisible = check(frmCode, "chkVisible", "Visible", 2760, 180, 825, 315);
    Label4 = label(frmCode, "Label4", "Text Tip:", 240, 600, 735, 255);
    txtTT = lineBox(frmCode, "txtTT", "", 1020, 540, 3975, 315);
    lblUpdate = label(frmCode, "lblUpdate", ".Set update:", 120, 855, 2055, 405);
    txtObjUpdate = lineBox(frmCode, "txtObjUpdate", "", 2220, 900, 2745, 315);
    txtObjUpdate->setToolTip(QStringLiteral("Update value for object"));
    Label1 = label(frmCode, "Label1", "Event Code:", 300, 1260, 690, 495);
    txtObjCode = codeBox(frmCode, "txtObjCode", 1020, 1260, 3945, 1155);
    cmdOK = button(frmCode, "cmdOK", "Set", 240, 2040, 570, 315);
    chkAutoSet = check(frmCode, "chkAutoSet", "Auto Set", 60, 2400, 960, 315);
    // Set here, before wireAreaBoxes runs in the constructor, so it is the box's starting state
    // and not a choice by the user.
    chkAutoSet->setChecked(true);

    frmoBack = frame(new QFrame(this), "frmoBack", 0, 4200, 5235, 2835);
    Label7 = label(frmoBack, "Label7", "Timer0 Interval (0-60):", 60, 180, 675, 660);
    txtTimer0T = lineBox(frmoBack, "txtTimer0T", "0", 120, 840, 405, 285);
    txtTimer0 = codeBox(frmoBack, "txtTimer0", 780, 180, 4260, 1215);
    txtTimer0->setPlainText(QStringLiteral("!POBJ Update"));
    Label11 = label(frmoBack, "Label11", "Timer1 Interval (0-60):", 120, 1260, 660, 600);
    txtTimer1T = lineBox(frmoBack, "txtTimer1T", "0", 120, 1860, 420, 285);
    txtTimer1 = codeBox(frmoBack, "txtTimer1", 780, 1500, 4245, 1125);
    cmdTimers = button(frmoBack, "cmdTimers", "Set", 180, 2400, 495, 270);

    frmBack = frame(new QGroupBox(QStringLiteral("oBack"), this), "frmBack", 0, 4260, 5235, 2775);
    Label9 = label(frmBack, "Label9", "Back Color or Image:", 1680, 180, 855, 435);
    txtBackColor = lineBox(frmBack, "txtBackColor", "7", 2640, 180, 2175, 315);
    Label10 = label(frmBack, "Label10", "Back Click Code:", 240, 300, 1395, 255);
    txtBackCode = codeBox(frmBack, "txtBackCode", 180, 780, 4695, 1755);

    frmOAnalog = frame(new QGroupBox(QStringLiteral("oAnalog"), this), "frmOAnalog", 0, 4260, 5235, 2775);
    Label12 = label(frmOAnalog, "Label12", "Analog Arrival Code:", 240, 240, 1755, 255);
    chkUseA = check(frmOAnalog, "chkUseA", "Use Analog data for macro only", 2160, 240, 2715, 255);
    txtoAnalogCode = codeBox(frmOAnalog, "txtoAnalogCode", 180, 600, 4695, 1935);

    frmoMessage = frame(new QGroupBox(QStringLiteral("oMessage"), this), "frmoMessage", 0, 4260, 5235, 2775);
    Label8 = label(frmoMessage, "Label8", "Message Arrival Code:", 240, 240, 1755, 255);
    txtoMessageCode = codeBox(frmoMessage, "txtoMessageCode", 180, 600, 4695, 1935);

    frmReset = frame(new QGroupBox(QStringLiteral("oReset"), this), "frmReset", 0, 4260, 5175, 2775);
    txtReset = codeBox(frmReset, "txtReset", 180, 300, 4755, 2355);
}

void ObjectEditor::Form_Load()
{
    Objects& objects = m_app.objects();
    const QString programDir = m_app.paths().programDir();
    // Each step is handed to guardEntry as a call of its own, so an error held there ends that
    // step and not the rest of the loading. The order counts where steps build on each other:
    // drpObjects is filled before its first entry is selected. Capturing by reference is sound
    // because the steps run before this method returns.
    const std::function<void()> steps[] = {
        [&] {
            // Both bars keep Qt's default range of 0 to 100, so 75 shows them three quarters full;
            // at their initial value the samples would look empty.
            oHBar->setValue(75);
            oVBar->setValue(75);
        },
        [&] {
            drpObjects->clear();
            drpObjects->addItems({QStringLiteral("oTimers"), QStringLiteral("oReset"), QStringLiteral("oAnalog"),
                                  QStringLiteral("oDigital"), QStringLiteral("oMessages")});
            drpObjects->setCurrentIndex(0);
        },
        [&] { oList->addItem(QStringLiteral("oList")); },
        [&] { selectEntry(0); },
        [&] {
            m_mediaFolder = Paths::resolveCase(programDir + QStringLiteral("Media/"));
            m_fileFolder = m_mediaFolder;
            // No media folder: the lists stay empty until another folder is chosen.
            if (QDir(m_mediaFolder).exists())
                setMediaFolder(m_mediaFolder);
        },
        [&] {
            // The tag is what marks a swatch as a drag source: dragData finds no twHead on it and
            // sends the tag, which is the colour's number as text.
            for (int i = 0; i < 16; ++i) {
                setBack(picColor.at(size_t(i)), toQColor(qbColor(i)));
                picColor.at(size_t(i))->setProperty("tag", QString::number(i));
            }
        },
        [&] { setBack(picColor[7], toQColor(objects.host().buttonFace())); },
        [&] { optList_Click(0); },
        [&] { Load_object(0); },
        [&] {
            m_controlFolder = Paths::resolveCase(programDir + QStringLiteral("Controls"));
            lstControlFiles->clear();
            // The installed add-in controls, as their files are named.
            for (const AddinRegistry::File& f : objects.addinRegistry().files())
                lstControlFiles->addItem(QFileInfo(f.path).fileName());
        },
        [&] { lstControlFiles->setProperty("twDragIcon", samplePicture("meter")); },
    };
    for (const auto& s : steps)
        guardEntry(m_app, kLoadProc, s);
}

// Run each time the window becomes active. A current object above 0 is kept; otherwise the record
// whose name stands in txtObjName becomes current. The search includes record 0 and does not stop
// at a match, so among equal names the last wins, and with no match ObjCurrent stays as it was.
void ObjectEditor::Form_Activate()
{
    ObjectTable& t = m_app.objects().table();
    if (t.ObjCurrent > 0)
        return;
    const QString shown = txtObjName->text();
    for (int i = 0; i <= t.ObjCount; ++i)
        if (shown == t.record(i).name)
            t.ObjCurrent = i;
}

// The frame geometry includes the title bar and borders, so the amounts Form_Resize takes off have
// to cover these as well as the margins.
int ObjectEditor::widthTwips() const { return int(pixelsToTwips(frameGeometry().width())); }

int ObjectEditor::heightTwips() const { return int(pixelsToTwips(frameGeometry().height())); }

// Every rule subtracts fixed amounts from the outer size. At 7365 by 8010 twips, frmCode becomes
// 7065 by 3410. Each widget has its own guardEntry call because a small window makes some results
// negative: at a height of 4500, frmCode would get -100, resizeTwips refuses it, and the frame
// keeps its last size while the other rules are still tried.
void ObjectEditor::Form_Resize()
{
    const int W = widthTwips();
    const int H = heightTwips();
    auto both = [&](QWidget* w, int width, int height) {
        guardEntry(m_app, kResizeProc, [&] { resizeTwips(w, width, height); });
    };
    auto wide = [&](QWidget* w, int width) { both(w, width, twHeight(w)); };
    both(frmCode, W - 300, H - 4600);
    both(frmoBack, W - 300, H - 4600);
    // Size and scale share one guarded call, so when the width is refused the scale is not set
    // again either.
    guardEntry(m_app, kResizeProc, [&] {
        resizeTwips(picControl, W - 3000, twHeight(picControl));
        picControl->setScale(0, 0, 100, 100);
    });
    both(frmBack, W - 300, H - 4800);
    both(txtBackCode, W - 700, H - 5800);
    // Has to come before the loop below, which reads the frame's new width back: at W = 7365 the
    // frame gets 4065 and the three widgets inside get 3915. If the frame's width is refused, they
    // follow its old one.
    wide(FrmObjOCX, W - 3300);
    for (QWidget* w : {static_cast<QWidget*>(drpProps), static_cast<QWidget*>(txtObjText), static_cast<QWidget*>(txtobjectTip)})
        wide(w, twWidth(FrmObjOCX) - 150);
    both(frmOAnalog, W - 300, H - 4800);
    both(txtoAnalogCode, W - 700, H - 5800);
    both(frmoMessage, W - 300, H - 4800);
    both(txtoMessageCode, W - 700, H - 5800);
    both(frmReset, W - 300, H - 4800);
    both(txtReset, W - 700, H - 5200);
    wide(txtTimer0, W - 1200);
    wide(txtTimer1, W - 1200);
    wide(txtTT, W - 1700);
    wide(txtObjUpdate, W - 2900);
    // The 6000 here and the 3300 for FrmObjOCX are also given to usableMinimum in the constructor;
    // change them together.
    both(txtObjCode, W - 1700, H - 6000);
    guardEntry(m_app, kResizeProc, [&] { widenFields(); });
}

// Widens only boxes that are already wide. The four position and size boxes, 525 twips each, stay
// narrow, and txtObj(10) is outside the loop. At W = 7365 a wide box gets 3365. The least width
// written here is 1401, so a widened box still passes the test for 900 next time. At 5400 or less
// the boxes keep their last width.
void ObjectEditor::widenFields()
{
    const int W = widthTwips();
    if (W <= 5400)
        return;
    for (int i = 0; i <= 9; ++i) {
        QLineEdit* box = txtObj.at(size_t(i));
        if (twWidth(box) > 900)
            resizeTwips(box, W - 4000, twHeight(box));
    }
}

// The window is only hidden, so its widgets, lists and selections are still there when it is shown
// again.
void ObjectEditor::Form_Unload() { hide(); }

bool ObjectEditor::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void ObjectEditor::closeEvent(QCloseEvent* e)
{
    // Ignoring the event stops Qt from closing the window itself; Form_Unload then hides it.
    e->ignore();
    Form_Unload();
}

void ObjectEditor::resizeEvent(QResizeEvent* e)
{
    // Qt holds back the resize event of a hidden window until it is shown, so the resize in the
    // constructor does not by itself run the layout rules.
    QWidget::resizeEvent(e);
    Form_Resize();
}

// --- Drags ------------------------------------------------------------------------------------

std::unique_ptr<QMimeData> ObjectEditor::dragData(const QWidget* source) const
{
    // Decides by what the source carries, then by which widget it is: a twHead means a sample, a
    // tag means a swatch, and the lists and the preview are told apart by pointer. Null means that
    // there is nothing to drag, and eventFilter then starts no drag.
    if (!source)
        return nullptr;
    const QVariant head = source->property("twHead");
    if (head.isValid())
        return ObjectDrag::sample(head.toString());
    const QVariant tag = source->property("tag");
    if (tag.isValid())
        return ObjectDrag::swatch(tag.toString());
    auto selected = [](const QListWidget* list) {
        const QListWidgetItem* item = list->currentItem();
        return item ? item->text() : QString();
    };
    // With no current entry, an empty text goes on to ObjectDrag::reference; the two file lists
    // return null in that case.
    if (source == lstValue)
        return ObjectDrag::reference(selected(lstValue));
    if (source == File1 || source == PicImage) {
        const QString name = selected(File1);
        // A path holding a line break would split the lines it is queued or stored in.
        if (name.contains(u'\r') || name.contains(u'\n') || m_fileFolder.contains(u'\r') || m_fileFolder.contains(u'\n'))
            return nullptr;
        return name.isEmpty() ? nullptr : ObjectDrag::file(Paths::join(m_fileFolder, name));
    }
    // Only the bare file name is sent, as the list shows it, without a folder; a file from File1
    // goes with its full path.
    if (source == lstControlFiles) {
        const QString name = selected(lstControlFiles);
        return name.isEmpty() ? nullptr : ObjectDrag::addinFile(name);
    }
    return nullptr;
}

QPixmap ObjectEditor::dragIcon(const QWidget* source) const
{
    if (!source)
        return {};
    const QVariant own = source->property("twDragIcon");
    if (own.isValid())
        return own.value<QPixmap>();
    // grab() draws the widget as it looks now into a pixmap. It is not a const method, hence the
    // cast.
    return const_cast<QWidget*>(source)->grab();
}

bool ObjectEditor::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* source = w;
    // The filtered widget may be a viewport or an inner part; the property, where set, gives the
    // widget the drag stands for. Without it the watched widget is its own source.
    if (const QVariant v = w ? w->property("twDragSource") : QVariant(); v.isValid())
        source = qobject_cast<QWidget*>(v.value<QObject*>());
    const auto* m = static_cast<QMouseEvent*>(e);
    const bool whole = source && std::find(m_samples.begin(), m_samples.end(), source) != m_samples.end();
    // Samples and swatches are dragged as a whole at the press; the lists and the preview when
    // the mouse moves with the left button held.
    const bool starts = whole ? (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
                              : (type == QEvent::MouseMove && (m->buttons() & Qt::LeftButton));
    // On a sample, a press with another button is swallowed too, so the sample never reacts to it,
    // while moves pass through. Events of the lists and the preview go on to the normal handling.
    if (!starts)
        return whole ? type == QEvent::MouseButtonPress : QWidget::eventFilter(watched, e);
    std::unique_ptr<QMimeData> data = dragData(source);
    if (data && startDrag)
        startDrag(source, std::move(data), dragIcon(source));
    // Swallowing the press keeps a sample from acting as a live control: the button is not pushed,
    // the check box not toggled. For the lists the move still goes on to the list. The flag was
    // worked out before the drag, so the source, which may be gone by now, is not touched again.
    return whole;
}

}  // namespace tw
