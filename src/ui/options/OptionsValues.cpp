// The options dialog's settings read and set through typed calls, so that the engines need none
// of the dialog's widgets.

#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "app/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tw {

// Maps each setting's key to the widget that holds it and reads or writes that widget directly, so
// no second copy of a value can fall out of step with what the dialog shows. Text settings are
// looked up among the drop-down lists first and among the line boxes after that. Setting a check
// box or an option button to a new state runs its change handler before the call returns. The
// calls need the tabs built, as the widget pointers start out null. The port list has a hook of
// its own, which the dialog's event filter calls when the user opens the list.
QLineEdit* OptionsDialog::lineBoxOf(Text box) const
{
    switch (box) {
    case Text::AnalogMax: return txtmax;
    case Text::AnalogMin: return txtmin;
    case Text::TimeMax: return txtTimeMax;
    case Text::TimeMin: return txtTimeMin;
    case Text::AnalogMultiplier: return txtMult;
    case Text::TimeGridLines: return txtTLines;
    case Text::AnalogGridLines: return txtALines;
    case Text::XAxisLabel: return txtXlabel;
    case Text::YAxisLabel: return txtYLabel;
    case Text::JpegQuality: return txtJPEGQ;
    case Text::AutoSnapName: return txtAutoSnap;
    case Text::AutoSaveTitle: return txtAuotSaveTitle;
    case Text::MessageFileName: return txtMsgFileName;
    case Text::DataFileName: return txtDatFileName;
    case Text::QueueSize: return txtBuffer;
    case Text::TcpHost: return txtIP;
    case Text::TcpPort: return txtPort;
    case Text::TcpPassword: return txtPassword;
    case Text::StartUpParams: return txtSUParams;
    case Text::BinaryBytes: return txtBinNum;
    case Text::ParseChar: return txtParseChar;
    case Text::MaxDataPoints: return txtMaxDataPoints;
    case Text::FtpServer: return txtFTPServer;
    case Text::FtpPort: return txtFTPPort;
    case Text::FtpDir: return txtFTPDir;
    case Text::FtpProxy: return txtFTPProxy;
    case Text::FtpUserName: return txtFTPUserName;
    case Text::FtpPassword: return txtFTPPassword;
    default: return nullptr;
    }
}

// Null means that the setting is no list, which sends `text` and `setText` on to `lineBoxOf`. A
// new list setting therefore needs its case here.
QComboBox* OptionsDialog::listBoxOf(Text box) const
{
    switch (box) {
    case Text::SerialPort: return cboCom;
    case Text::Baud: return cboBaud;
    case Text::Bits: return cboBits;
    case Text::Parity: return cboParity;
    case Text::StopBits: return cboStopBits;
    default: return nullptr;
    }
}

// For a list this is the text shown, which may have been typed and match no entry. The key must be
// one that `listBoxOf` or `lineBoxOf` knows.
QString OptionsDialog::text(Text box) const
{
    if (QComboBox* list = listBoxOf(box))
        return list->currentText();
    return lineBoxOf(box)->text();
}

void OptionsDialog::setText(Text box, const QString& text)
{
    // Writes the list's edit field without choosing an entry, so a value that the list doesn't
    // offer can be set too.
    if (QComboBox* list = listBoxOf(box))
        list->setEditText(text);
    else
        lineBoxOf(box)->setText(text);
}

void OptionsDialog::setNumber(Text box, double value) { setText(box, numText(value)); }

QCheckBox* OptionsDialog::boxOf(Check box) const
{
    switch (box) {
    case Check::RealTime: return chkRealTime;
    case Check::LogY: return chkLogY;
    case Check::WholeForm: return chkForm;
    case Check::AppendDateTime: return chkAppendDT;
    case Check::MicroEcho: return chkMicroEcho;
    case Check::Dtr: return chkDTR;
    case Check::RtsHandshake: return chkRts;
    case Check::RtsAlwaysOn: return chkRTS_ON;
    case Check::NewPlotStartUp: return chkNewPStartup;
    case Check::UseDefault: return chkUseDefault;
    case Check::MacroClick: return chkMacClick;
    case Check::PlotMax: return chkPlotMax;
    // A check box in spite of its prefix, which the dialog's option buttons otherwise carry.
    case Check::MacroTimer: return optMacTimer;
    case Check::UseChecksum: return chkUseChecksum;
    }
    return nullptr;
}

int OptionsDialog::check(Check box) const { return value(boxOf(box)); }

// Passes on the refusal of `setValue`: a 3, for instance, returns false and the box stays as it
// was.
bool OptionsDialog::setCheck(Check box, int v) { return setValue(boxOf(box), v); }

QLabel* OptionsDialog::swatchOf(Swatch swatch) const
{
    switch (swatch) {
    case Swatch::Grid: return picColorGrid;
    case Swatch::MinorGrid: return picColormGrid;
    case Swatch::Analog: return PicColorAnalog;
    case Swatch::Digital: return PicColorDigital;
    case Swatch::Back: return PicColorBack;
    case Swatch::Text: return picColorText;
    }
    return nullptr;
}

// The swatch's background is the setting itself, so a colour dropped by the user and one set by
// code are read back alike.
ColorRef OptionsDialog::colour(Swatch swatch) const { return MainWindow::backColor(swatchOf(swatch)); }

void OptionsDialog::setColour(Swatch swatch, ColorRef colour) { MainWindow::setBackColor(swatchOf(swatch), colour); }

QComboBox* OptionsDialog::widthListOf(Width list) const
{
    switch (list) {
    case Width::Analog: return cboAWidth;
    case Width::Digital: return cboDWidth;
    case Width::Grid: return cboGridWidth;
    }
    return nullptr;
}

// Gives the first entry equal to the text, or -1. With the entries 1, 2 and 4, the text 4 gives
// position 2 and the text 3 gives -1.
int OptionsDialog::findWidth(Width list, const QString& text) const
{
    const QComboBox* box = widthListOf(list);
    for (int i = 0; i < box->count(); ++i)
        if (equalsCI(box->itemText(i), text))
            return i;
    return -1;
}

// A position of -1, as `findWidth` returns for an unknown text, leaves no entry chosen.
void OptionsDialog::setWidthPosition(Width list, int position) { widthListOf(list)->setCurrentIndex(position); }

// Ticks the button wanted instead of clearing the other, since Qt doesn't let the ticked button of
// an exclusive group be cleared by `setChecked(false)`.
void OptionsDialog::chooseSerial(bool serial) { (serial ? optSer : optTCP)->setChecked(true); }

bool OptionsDialog::serialChosen() const { return optSer->isChecked(); }

// Only a ticked box counts; greyed (2) reads as off, as it does for the DTR and RTS boxes below.
bool OptionsDialog::echoMarked() const { return value(chkMicroEcho) == 1; }

// Parity comes before the data bits: boxes showing 9600, N, 8 and 1 give "9600,N,8,1". The texts
// are joined as shown, without a check.
QString OptionsDialog::serialSettings() const
{
    return cboBaud->currentText() + u',' + cboParity->currentText() + u',' + cboBits->currentText() + u','
           + cboStopBits->currentText();
}

QString OptionsDialog::portText() const { return cboCom->currentText(); }

bool OptionsDialog::dtrEnabled() const { return value(chkDTR) == 1; }

bool OptionsDialog::rtsHandshake() const { return value(chkRts) == 1; }

bool OptionsDialog::rtsAlwaysOn() const { return value(chkRTS_ON) == 1; }

QString OptionsDialog::tcpHost() const { return txtIP->text(); }

QString OptionsDialog::tcpPortText() const { return txtPort->text(); }

QString OptionsDialog::tcpPassword() const { return txtPassword->text(); }

void OptionsDialog::setTcpStatus(const QString& text) { lblStatus->setText(text); }

void OptionsDialog::chooseTextInput() { optACSII->setChecked(true); }

void OptionsDialog::chooseBinaryInput(bool on) { optBinary->setChecked(on); }

// Text input is chosen first in either case, so with `on` false it is what remains. With `on` true
// the special parse is ticked after it, and the change handlers run in that order.
void OptionsDialog::chooseSpecialParse(bool on)
{
    chooseTextInput();
    if (on)
        optParse->setChecked(true);
}

void OptionsDialog::setChecksumBox(bool on) { setValue(chkUseChecksum, on ? 1 : 0); }

void OptionsDialog::setBinaryBytesText(const QString& text) { txtBinNum->setText(text); }

QWidget* OptionsDialog::portBox() const { return cboCom; }

void OptionsDialog::setPortListOpening(std::function<void()> handler)
{
    // The filter goes in with the first handler; a later handler only replaces the function
    // called.
    if (!m_portListOpening)
        cboCom->installEventFilter(this);
    m_portListOpening = std::move(handler);
}

bool OptionsDialog::portListOpens(QObject* watched, QEvent* e) const
{
    // Without a handler the answer is false, which keeps `eventFilter` from calling an empty
    // function.
    if (watched != cboCom || !m_portListOpening)
        return false;
    if (e->type() == QEvent::MouseButtonPress)
        return true;
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Down without Alt only steps through the entries and doesn't open the list. Alt is tested as
    // one bit, so other modifiers held with it don't matter.
    return k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
}

void OptionsDialog::clearPortList() { cboCom->clear(); }

void OptionsDialog::addPortListItem(const QString& text) { cboCom->addItem(text); }

// On an empty list this chooses nothing, and the position stays -1.
void OptionsDialog::selectFirstPort() { cboCom->setCurrentIndex(0); }

// The index must lie in 0..12, as neither array checks it. Caption and code are set together, so
// that a button doesn't run the code of its former caption.
void OptionsDialog::setButton(int index, const QString& caption, const QString& code)
{
    cmdMacButton[size_t(index)]->setText(caption);
    MacButtonCode[size_t(index)] = code;
}

void OptionsDialog::openButtonFile(const QString& file)
{
    // `openBTN` takes no argument and reads the name from here, so it has to be set first; it
    // replaces the file named there before.
    CommonDialog1.FileName = file;
    openBTN();
}

}  // namespace tw
