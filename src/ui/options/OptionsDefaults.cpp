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
#include "link/BinaryRecords.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/LinkPasswords.h"
#include "link/TcpLink.h"
#include "plot/PlotState.h"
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

// The stored defaults as the restore reads them; a value its widget cannot take is named in the
// error log, and the widget takes the default: the statement's own failure only. A text is data:
// its line breaks are kept out of it.
struct StoredDefaults {
    App& app;
    const SettingsStore& store = app.settings();
    const QString proc = QStringLiteral("frmmain.newplot");

    QString text(const char* key, const char* def) const
    {
        return storedData(app, proc, QLatin1String(key), store.get(kSection, QLatin1String(key), QLatin1String(def)));
    }
    void boolean(const char* key, const char* def, const std::function<void(bool)>& use) const
    {
        applyStored(app, proc, kSection, QLatin1String(key), QLatin1String(def),
                    [&](const QString& v) { use(SettingsStore::boolValue(v)); });
    }
    void whole(const char* key, const char* def, const std::function<void(int)>& use) const
    {
        applyStored(app, proc, kSection, QLatin1String(key), QLatin1String(def),
                    [&](const QString& v) { use(SettingsStore::wholeValue(v)); });
    }
};
}  // namespace

bool OptionsDialog::setStoredQueueSize(const QString& stored)
{
    const bool usable = LinkOptions::usableQueueSize(stored);
    txtBuffer->setText(usable ? stored : QLatin1String(kQueueDefault));
    return usable;
}

bool OptionsDialog::setStoredMaxPoints(const QString& stored)
{
    const double n = val(stored);
    if (!PlotDataBuffer::sizeFits(n))
        throw RunError(RunError::OutOfMemory);
    // A text without a leading number reads as 0 in the box: a maximum that keeps no point, so
    // that nothing stays plotted. What a user types is taken so; a stored value is not, unless
    // it is the number 0 itself, as "Set as Default" keeps a maximum of 0 that was chosen.
    const bool zeroWritten = n == 0 && toNumber(trim(stored)).has_value();
    if (!(n >= 1) && !zeroWritten)
        return false;
    txtMaxDataPoints->setText(stored);
    return true;
}

bool OptionsDialog::setStoredPort(QLineEdit* box, const QString& stored)
{
    if (!TcpLink::usablePort(stored))
        return false;
    box->setText(stored);
    return true;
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
    stored.boolean("ASCII", "True", [&](bool on) { setOption(optACSII, on); });
    stored.boolean("BINARY", "False", [&](bool on) { setOption(optBinary, on); });
    stored.boolean("PARSE", "False", [&](bool on) { setOption(optParse, on); });
    stored.whole("CKSUM", "1", [&](int v) { setBox(chkUseChecksum, v); });
    applyStored(m_app, stored.proc, kSection, QStringLiteral("NUMBYTES"), QStringLiteral("1"), [&](const QString& v) {
        const QString length = storedData(m_app, stored.proc, QStringLiteral("NUMBYTES"), v);
        if (!BinaryRecords::usableStoredLength(length))
            throw RunError(RunError::InvalidPropertyValue);
        txtBinNum->setText(length);
    });
    stored.whole("FLUSH", "1", [&](int v) { setBox(chkFlush, v); });
    step([&] { txtParseChar->setText(stored.text("PCHAR", ",")); });
    step([&] { cmdSetData_Click(); });
}

// Every statement is a stored value's, applied on its own: no step is needed.
void OptionsDialog::restorePortSettings(const RestoreStep&)
{
    const StoredDefaults stored{m_app};
    stored.whole("Baud", "5", [&](int i) { setListIndex(cboBaud, i); });
    stored.whole("Bits", "4", [&](int i) { setListIndex(cboBits, i); });
    stored.whole("Parity", "0", [&](int i) { setListIndex(cboParity, i); });
    stored.whole("StopBits", "0", [&](int i) { setListIndex(cboStopBits, i); });
    // The queue size this run set ("!QSIZ", "!PORT", the box, a long routine or plot file) is
    // kept: the stored one applies only where it is larger. A smaller queue would cut off a board
    // the program kept up with, as a new plot or an opening lets its lines pile up meanwhile.
    const double inForce = m_app.linkOptions().queueSize();
    applyStored(m_app, stored.proc, kSection, QStringLiteral("Queue"), QLatin1String(kQueueDefault), [&](const QString& v) {
        const QString size = storedData(m_app, stored.proc, QStringLiteral("Queue"), v);
        if (!LinkOptions::usableQueueSize(size))
            throw RunError(RunError::InvalidPropertyValue);
        if (val(size) >= inForce)
            txtBuffer->setText(size);
    });
    stored.whole("DTR", "1", [&](int v) { setBox(chkDTR, v); });
    stored.whole("RTS", "0", [&](int v) { setBox(chkRts, v); });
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
    applyStored(m_app, stored.proc, kSection, QStringLiteral("DPNTS"), QStringLiteral("500"), [&](const QString& v) {
        if (!setStoredMaxPoints(storedData(m_app, stored.proc, QStringLiteral("DPNTS"), v)))
            throw RunError(RunError::InvalidPropertyValue);
    });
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
