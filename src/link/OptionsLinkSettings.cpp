// The options dialog's link settings read and set through typed calls, so that the link code
// needs none of the dialog's widgets.

#include "core/TextNum.h"
#include "link/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tw {

bool OptionsDialog::serialChosen() const { return optSer->isChecked(); }

bool OptionsDialog::echoMarked() const { return value(chkMicroEcho) == 1; }

QString OptionsDialog::serialSettings() const
{
    // Parity comes before the data bits: boxes showing 9600, N, 8 and 1 give "9600,N,8,1". The
    // shown texts are joined as they stand, without a check.
    return cboBaud->currentText() + u',' + cboParity->currentText() + u',' + cboBits->currentText() + u','
           + cboStopBits->currentText();
}

QString OptionsDialog::portText() const { return cboCom->currentText(); }

bool OptionsDialog::dtrEnabled() const { return value(chkDTR) == 1; }

// Only a tick turns this on: the box has three states, and greyed (2) reads as off just as clear
// (0) does.
bool OptionsDialog::rtsHandshake() const { return value(chkRts) == 1; }

bool OptionsDialog::rtsAlwaysOn() const { return value(chkRTS_ON) == 1; }

QString OptionsDialog::tcpHost() const { return txtIP->text(); }

QString OptionsDialog::tcpPortText() const { return txtPort->text(); }

QString OptionsDialog::tcpPassword() const { return txtPassword->text(); }

void OptionsDialog::setTcpStatus(const QString& text) { lblStatus->setText(text); }

void OptionsDialog::chooseTextInput() { optACSII->setChecked(true); }

void OptionsDialog::chooseBinaryInput(bool on) { optBinary->setChecked(on); }

void OptionsDialog::chooseSpecialParse(bool on)
{
    // ASCII goes first because its handler hides the delimiter frame, which the parse button's
    // handler then shows; in the other order the frame could end up hidden.
    chooseTextInput();
    if (on)
        optParse->setChecked(true);
}

void OptionsDialog::setChecksumBox(bool on) { setValue(chkUseChecksum, on ? 1 : 0); }

void OptionsDialog::setBinaryBytesText(const QString& text) { txtBinNum->setText(text); }

// Handed out as a plain QWidget, so a caller needs no combo box type.
QWidget* OptionsDialog::portBox() const { return cboCom; }

void OptionsDialog::clearPortList() { cboCom->clear(); }

void OptionsDialog::addPortListItem(const QString& text) { cboCom->addItem(text); }

// On an empty list index 0 matches no entry, so none becomes current.
void OptionsDialog::selectFirstPort() { cboCom->setCurrentIndex(0); }

}  // namespace tw
