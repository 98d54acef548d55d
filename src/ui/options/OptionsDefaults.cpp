// The options dialog's "Set as default" commands: the "Data" tab, the serial and TCP frames of
// the "Port" tab and the FTP settings stored as the per-user defaults that the load and each new
// plot read back.
// Option buttons are stored as "True" / "False", check boxes as their value, lists as the list
// position and free texts as typed. No question is asked and nothing is reported.
// Then the new plot's side: the dialog's widgets put back, from those stored defaults or fixed.

#include "app/App.h"
#include "core/RunError.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/LinkPasswords.h"
#include "ui/options/OptionsDialog.h"
#include "app/MainWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tw {

namespace {
const QString kSection = QStringLiteral("Settings");

// Selects an option button, or clears it when it is the selected one (leaving none selected).
void setOption(QRadioButton* b, bool on)
{
    if (on) {
        b->setChecked(true);
        return;
    }
    if (!b->isChecked())
        return;
    QButtonGroup* g = b->group();
    const bool exclusive = g && g->exclusive();
    if (exclusive)
        g->setExclusive(false);
    b->setChecked(false);
    if (exclusive)
        g->setExclusive(true);
}

void setListIndex(QComboBox* box, int index)
{
    if (index < -1 || index >= box->count())
        throw RunError(RunError::InvalidPropertyValue);
    box->setCurrentIndex(index);
}

void setBox(QCheckBox* box, int value)
{
    if (!OptionsDialog::setValue(box, value))
        throw RunError(RunError::InvalidPropertyValue);
}

// The stored defaults as the restore reads them; a value that does not convert fails its own
// statement only. A text is data: its line breaks are kept out of it.
struct StoredDefaults {
    App& app;
    const SettingsStore& store = app.settings();

    QString text(const char* key, const char* def) const
    {
        return storedData(app, QStringLiteral("frmmain.newplot"), QLatin1String(key),
                          store.get(kSection, QLatin1String(key), QLatin1String(def)));
    }
    bool boolean(const char* key, const char* def) const
    {
        return store.getBool(kSection, QLatin1String(key), QLatin1String(def));
    }
    int whole(const char* key, const char* def) const
    {
        return store.getWhole(kSection, QLatin1String(key), QLatin1String(def));
    }
};
}  // namespace

bool OptionsDialog::setStoredQueueSize(const QString& stored)
{
    const bool usable = LinkOptions::usableQueueSize(stored);
    txtBuffer->setText(usable ? stored : QLatin1String(kQueueDefault));
    return usable;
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

void OptionsDialog::cmdFTPSet_Click()
{
    storeSetting("FTPSERVER", txtFTPServer->text());
    storeSetting("FTPPORT", txtFTPPort->text());
    storeSetting("FTPDIR", txtFTPDir->text());
    storeSetting("FTPPROXY", txtFTPProxy->text());
    storeSetting("FTPUSER", txtFTPUserName->text());
    // As the TCP password: into the secret store, never into the settings file.
    m_app.link().passwords().storeFtpPassword(txtFTPPassword->text());
}

// --- The new plot's restore -----------------------------------------------------------------------

void OptionsDialog::restoreAppendDate(const RestoreStep& step)
{
    step([&] { setBox(chkAppendDT, 1); });
}

void OptionsDialog::restoreDataFormat(const RestoreStep& step)
{
    const StoredDefaults stored{m_app};
    step([&] { setOption(optACSII, stored.boolean("ASCII", "True")); });
    step([&] { setOption(optBinary, stored.boolean("BINARY", "False")); });
    step([&] { setOption(optParse, stored.boolean("PARSE", "False")); });
    step([&] { setBox(chkUseChecksum, stored.whole("CKSUM", "1")); });
    step([&] { txtBinNum->setText(stored.text("NUMBYTES", "1")); });
    step([&] { setBox(chkFlush, stored.whole("FLUSH", "1")); });
    step([&] { txtParseChar->setText(stored.text("PCHAR", ",")); });
    step([&] { cmdSetData_Click(); });
}

void OptionsDialog::restorePortSettings(const RestoreStep& step)
{
    const StoredDefaults stored{m_app};
    step([&] { setListIndex(cboBaud, stored.whole("Baud", "5")); });
    step([&] { setListIndex(cboBits, stored.whole("Bits", "4")); });
    step([&] { setListIndex(cboParity, stored.whole("Parity", "0")); });
    step([&] { setListIndex(cboStopBits, stored.whole("StopBits", "0")); });
    step([&] {
        if (!setStoredQueueSize(stored.text("Queue", kQueueDefault)))
            throw RunError(RunError::InvalidPropertyValue);
    });
    step([&] { setBox(chkDTR, stored.whole("DTR", "1")); });
    step([&] { setBox(chkRts, stored.whole("RTS", "0")); });
}

void OptionsDialog::restoreColors(const RestoreStep& step)
{
    step([&] {
        MainWindow::setBackColor(PicColorBack, qbColor(15));
        MainWindow::setBackColor(picColorText, qbColor(0));
        MainWindow::setBackColor(picColorGrid, qbColor(2));
        MainWindow::setBackColor(picColormGrid, qbColor(10));
        MainWindow::setBackColor(PicColorAnalog, qbColor(0));
        MainWindow::setBackColor(PicColorDigital, qbColor(9));
    });
    step([&] { setListIndex(cboAWidth, 1); });
    step([&] { setListIndex(cboDWidth, 1); });
    step([&] { setListIndex(cboGridWidth, 0); });
}

void OptionsDialog::restoreAxis(const RestoreStep& step)
{
    step([&] {
        optSec->setChecked(true);
        txtMaxDataPoints->setText(QStringLiteral("500"));
        txtmin->setText(QStringLiteral("0"));
        txtmax->setText(QStringLiteral("250"));
        txtTimeMin->setText(QStringLiteral("0"));
        txtTimeMax->setText(QStringLiteral("120"));
        txtMult->setText(QStringLiteral("1"));
        txtALines->setText(QStringLiteral("10"));
        txtTLines->setText(QStringLiteral("10"));
    });
    const StoredDefaults stored{m_app};
    step([&] { txtMaxDataPoints->setText(stored.text("DPNTS", "500")); });
}

void OptionsDialog::restoreFileName(const RestoreStep& step, FileName which)
{
    struct Default {
        FileName which;
        QLineEdit* OptionsDialog::*box;
        const char* text;
    };
    static constexpr Default kDefaults[] = {
        {FileName::AutoSave, &OptionsDialog::txtAuotSaveTitle, "ASave"},
        {FileName::AutoSnap, &OptionsDialog::txtAutoSnap, "ASave"},
        {FileName::DataFile, &OptionsDialog::txtDatFileName, "SDat.txt"},
        {FileName::MessageFile, &OptionsDialog::txtMsgFileName, "SMsg.txt"},
    };
    for (const Default& d : kDefaults)
        if (d.which == which)
            step([&] { (this->*d.box)->setText(QLatin1String(d.text)); });
}

void OptionsDialog::restoreSeconds() { optSec->setChecked(true); }

void OptionsDialog::restoreLogAxis(const RestoreStep& step)
{
    step([&] { setBox(chkLogY, 0); });
}

void OptionsDialog::restoreRealTime(const RestoreStep& step)
{
    step([&] { setBox(chkRealTime, 0); });
}

}  // namespace tw
