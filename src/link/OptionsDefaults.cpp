// The options dialog's "Set as default" commands: the "Data" tab and the serial and TCP frames
// of the "Port" tab stored as the per-user defaults that the load and each new plot read back.
// Option buttons are stored as "True" / "False", check boxes as their value, lists as the list
// position and free texts as typed. No question is asked and nothing is reported.

#include "core/App.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/LinkPasswords.h"
#include "link/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tw {

namespace {
const QString kSection = QStringLiteral("Settings");
}

void OptionsDialog::storeSetting(const char* key, const QString& text)
{
    m_app.settings().set(kSection, QLatin1String(key), text);
}

void OptionsDialog::cmdDataSet_Click()
{
    cmdSetData_Click();
    storeSetting("ASCII", boolText(optACSII->isChecked()));
    storeSetting("BINARY", boolText(optBinary->isChecked()));
    storeSetting("PARSE", boolText(optParse->isChecked()));
    storeSetting("CKSUM", QString::number(value(chkUseChecksum)));
    storeSetting("NUMBYTES", txtBinNum->text());
    storeSetting("FLUSH", QString::number(value(chkFlush)));
    storeSetting("PCHAR", txtParseChar->text());
    storeSetting("DPNTS", txtMaxDataPoints->text());
}

void OptionsDialog::cmdDefault_Click()
{
    storeSetting("SER_TCP", QStringLiteral("SER"));
    // The port is stored as its place in the list as the list stands now (a drop-down
    // rebuilds it from the ports present).
    storeSetting("Port", QString::number(listIndex(cboCom)));
    storeSetting("Baud", QString::number(listIndex(cboBaud)));
    storeSetting("Bits", QString::number(listIndex(cboBits)));
    storeSetting("Parity", QString::number(listIndex(cboParity)));
    storeSetting("StopBits", QString::number(listIndex(cboStopBits)));
    storeSetting("Queue", txtBuffer->text());
    storeSetting("DTR", QString::number(value(chkDTR)));
    storeSetting("RTS", QString::number(value(chkRts)));
    storeSetting("RTS_On", QString::number(value(chkRTS_ON)));
    storeSetting("Echo_On", QString::number(value(chkMicroEcho)));
}

void OptionsDialog::cmdTCPDef_Click()
{
    storeSetting("SER_TCP", QStringLiteral("TCP"));
    storeSetting("IP", txtIP->text());
    storeSetting("Portnum", txtPort->text());
    // The password goes to the secret store; its settings key is never written.
    m_app.link().passwords().storeTcpPassword(txtPassword->text());
    storeSetting("Echo_On", QString::number(value(chkMicroEcho)));
}

}  // namespace tw
