/*
 * Shows a modeless dialog in which an ordinary label acts as a web link. The constructor builds
 * the widgets and makes the connections before it runs Form_Load, because setting the address
 * there fires Text1_Change, which copies it into the label. From then on eventFilter turns the
 * label's mouse events into the handlers for move, press, release and click. These handlers and
 * the timer share m_linkColor, which is both the colour shown and the link's state, and setLink is
 * what changes it.
 */
#include "ui/AboutWindow.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "core/Version.h"
#include "core/WebAddresses.h"
#include "ui/Dialogs.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tw {

namespace {

// The low byte is red and the high byte blue, the reverse of the usual RRGGBB order. The handlers
// compare m_linkColor with these values to learn the state, so the three must stay different.
constexpr ColorRef kIdle = 0x000000;
constexpr ColorRef kLit = 0xFF0000;      // blue
constexpr ColorRef kPressed = 0x0000FF;  // red

QPixmap logo()
{
    QPixmap pm(48, 48);
    pm.fill(QColor(16, 32, 64));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 80, 120), 1));
    // i takes 8, 18, 28 and 38, which gives four grid lines each way with a margin of 4 pixels at
    // their ends.
    for (int i = 8; i < 48; i += 10) {
        p.drawLine(i, 4, i, 44);
        p.drawLine(4, i, 44, i);
    }
    p.setPen(QPen(QColor(80, 230, 120), 2.5));
    p.drawPolyline(QPolygonF({QPointF(4, 30), QPointF(14, 18), QPointF(22, 32), QPointF(32, 12), QPointF(44, 22)}));
    return pm;
}

}  // namespace

AboutWindow::AboutWindow(App& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmAbout"));
    // close() also deletes the window, so it must be created with new, and a pointer kept to it is
    // dangling afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* lay = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logo());
    head->addWidget(Picture1);
    auto* names = new QVBoxLayout;
    Label1 = new QLabel(SettingsStore::titleApp(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    Label1->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    names->addWidget(Label1);
    names->addWidget(lblVersion);
    head->addLayout(names, 1);
    lay->addLayout(head);
    Label2 = new QLabel(QStringLiteral("Real-time data acquisition, plotting and control for small boards."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    lay->addWidget(Label2);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);  // the link opens what the box shows: nobody types into it
    lay->addWidget(Text1);
    // The frame has no layout of its own: the label is placed and sized by hand, and the frame is
    // then fixed to the label's size.
    pichyperlink = new QWidget(this);
    pichyperlink->setObjectName(QStringLiteral("pichyperlink"));
    lbhyperlink = new QLabel(pichyperlink);
    lbhyperlink->setObjectName(QStringLiteral("lbhyperlink"));
    // Without tracking, moves arrive only while a button is held, and the link would not light up
    // under a hovering mouse.
    lbhyperlink->setMouseTracking(true);
    lbhyperlink->setCursor(Qt::PointingHandCursor);
    lay->addWidget(pichyperlink);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    lay->addLayout(buttons);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    lbhyperlink->installEventFilter(this);
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmAbout.Timer1_Timer"), [this] { Timer1_Timer(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    Form_Load();
}

void AboutWindow::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + SettingsStore::titleApp());
    // The d after %2 is a literal letter: minor 4 and revision 12 give "Version 3 Release:4.12d".
    lblVersion->setText(QStringLiteral("Version 3 Release:%1.%2d").arg(kVersionMinor).arg(kVersionRevision));
    Text1->setText(productPageAddress());
    lbhyperlink->move(0, 0);
    setLink(kIdle, false);
    // Comes after setLink, which has just fitted the label to its text and font.
    pichyperlink->setFixedSize(lbhyperlink->size());
}

void AboutWindow::Text1_Change()
{
    lbhyperlink->setText(Text1->text());
    lbhyperlink->adjustSize();
    // Timer1_Timer measures the pointer against the frame, so the frame has to follow each change
    // of the text.
    pichyperlink->setFixedSize(lbhyperlink->size());
}

void AboutWindow::Text1_GotFocus()
{
    const QString text = Text1->text();
    const qsizetype at = text.indexOf(QLatin1String("//"));
    if (at >= 0)
        Text1->setSelection(int(at + 2), int(text.size() - at - 2));
}

// Records the state and changes the look in one step, so that the two cannot drift apart. The
// label is refitted because the font has been set anew.
void AboutWindow::setLink(ColorRef colour, bool underline)
{
    m_linkColor = colour;
    QPalette p = lbhyperlink->palette();
    p.setColor(QPalette::WindowText, toQColor(colour));
    lbhyperlink->setPalette(p);
    QFont f = lbhyperlink->font();
    f.setUnderline(underline);
    lbhyperlink->setFont(f);
    lbhyperlink->adjustSize();
}

void AboutWindow::lbhyperlink_MouseMove()
{
    // Lights the link from idle alone: later moves do not restart the timer, and a move with the
    // button down does not turn the pressed colour back to blue.
    if (m_linkColor != kIdle)
        return;
    setLink(kLit, true);
    Timer1->start(100);
}

// Polls the pointer's place in the frame's own coordinates. The far edges count as inside: with a
// width of 100, x from 0 to 100 keeps the link lit. A pointer dragged out during a press makes the
// link idle too, and the release then finds nothing to undo.
void AboutWindow::Timer1_Timer()
{
    const QPoint p = pichyperlink->mapFromGlobal(QCursor::pos());
    if (p.x() < 0 || p.y() < 0 || p.x() > pichyperlink->width() || p.y() > pichyperlink->height()) {
        setLink(kIdle, false);
        Timer1->stop();
    }
}

void AboutWindow::lbhyperlink_MouseDown()
{
    // A press counts only on a lit link, so a move must have come before it.
    if (m_linkColor != kLit)
        return;
    setLink(kPressed, lbhyperlink->font().underline());
    // Paints at once instead of at the next turn of the event loop, so the pressed colour shows
    // even if the release follows immediately.
    lbhyperlink->repaint();
}

void AboutWindow::lbhyperlink_MouseUp()
{
    if (m_linkColor != kPressed)
        return;
    setLink(kLit, lbhyperlink->font().underline());
    lbhyperlink->update();
}

void AboutWindow::lbhyperlink_Click()
{
    // Only a web page is opened from here, whatever the box holds.
    const QUrl url(lbhyperlink->text().trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (!equalsCI(scheme, u"http") && !equalsCI(scheme, u"https")))
        return;
    m_app.dialogs().openUrl(url);  // a failure leaves the window as it is, without a message
}

void AboutWindow::cmdOK_Click() { close(); }

// Returns false on every path, so the box and the label still handle their events themselves after
// the handlers have run.
bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1) {
        if (event->type() == QEvent::FocusIn)
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [this] { Text1_GotFocus(); });
        return false;
    }
    if (watched != lbhyperlink)
        return false;
    const QString proc = QStringLiteral("frmAbout.lbhyperlink");
    switch (event->type()) {
    case QEvent::MouseMove:
        guardEntry(m_app, proc, [this] { lbhyperlink_MouseMove(); });
        break;
    case QEvent::MouseButtonPress:
        // The second press of a double click arrives as MouseButtonDblClick, which has no case
        // here, so its release is no click and the page opens once.
        m_pressed = true;
        guardEntry(m_app, proc, [this] { lbhyperlink_MouseDown(); });
        break;
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The label receives the release even when the pointer has left it, since the press
        // grabbed the mouse. The position check lets the user cancel by dragging off before
        // letting go.
        const bool click = m_pressed && me->button() == Qt::LeftButton &&
                           lbhyperlink->rect().contains(me->position().toPoint());
        m_pressed = false;
        guardEntry(m_app, proc, [this] { lbhyperlink_MouseUp(); });
        if (click)
            guardEntry(m_app, proc, [this] { lbhyperlink_Click(); });
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace tw
