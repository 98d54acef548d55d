// Link set-up instructions: PORT CONN ECHO SRTS SDTR USEB NUMB CSUM PARS PCHR FTPC BUTC BUTL.
// The settings live in the options dialog's widgets and the main window's menu marks; the
// serial and TCP settings take effect when the link is next opened.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/Options.h"
#include "link/SerialLink.h"
#include "macro/Expansion.h"


namespace tw {

namespace {

// The fields of a parameter text as the field splitter cuts them.
QStringList fieldsOf(EngineContext& app, const QString& text)
{
    FieldSplitter& f = app.link().fields();
    f.ParseData(text);
    return f.ParsedFields;
}

void setIfGiven(Options& o, Options::Text box, const QString& field, bool asNumber = false)
{
    if (!trim(field).isEmpty())
        o.setText(box, asNumber ? str(val(field)) : field);
}

void setCheckIfGiven(Options& o, Options::Check box, const QString& field)
{
    if (trim(field).isEmpty())
        return;
    const double n = roundHalfEven(val(field));
    if (n < 0 || n > 2 || !o.setCheck(box, int(n)))
        throw RunError(RunError::InvalidPropertyValue);
}

void port(EngineContext& app, const Instruction& ins)
{
    using Text = Options::Text;
    using Check = Options::Check;
    Options& o = app.optionValues();
    // The address, port and password of a TCP gateway are kept as typed (a password changed to
    // upper case could never match), and so is a device path (this system's file names are
    // case-sensitive); the other serial fields are upper-cased.
    const QStringList typed = fieldsOf(app, ins.param);
    if (equalsCI(trim(typed.value(0)), u"TCP")) {
        o.chooseSerial(false);
        setIfGiven(o, Text::TcpHost, typed.value(1));
        setIfGiven(o, Text::TcpPort, typed.value(2));
        setIfGiven(o, Text::TcpPassword, typed.value(3));
        return;
    }
    const QStringList f = fieldsOf(app, ucase(ins.param));
    o.chooseSerial(true);
    const QString portField = typed.value(0);
    setIfGiven(o, Text::SerialPort, SerialLink::namesDevicePath(portField) ? portField : f.value(0));
    setIfGiven(o, Text::Baud, f.value(1));
    setIfGiven(o, Text::Bits, f.value(2), true);
    setIfGiven(o, Text::Parity, f.value(3));
    setIfGiven(o, Text::StopBits, f.value(4), true);
    if (!trim(f.value(5)).isEmpty())
        app.linkOptions().setQueueSizeText(f.value(5));
    setCheckIfGiven(o, Check::Dtr, f.value(6));
    setCheckIfGiven(o, Check::RtsHandshake, f.value(7));
    setCheckIfGiven(o, Check::RtsAlwaysOn, f.value(8));
}

void conn(EngineContext& app, const Instruction& ins)
{
    Link& link = app.link();
    auto connected = [&app] { return app.shell().isChecked(QStringLiteral("mnuConnect")); };
    if (connected())
        link.mnuConnect_Click();
    if (switchOn(ins.param) && !connected())
        link.mnuConnect_Click();
}

void useb(EngineContext& app, const Instruction& ins)
{
    const bool on = switchOn(ins.param);
    app.shell().setChecked(QStringLiteral("mnuUseBinary"), on);
    DeviceComm& comm = app.deviceComm();
    comm.setNullDiscard(!on);
    comm.setInputMode(on ? 1 : 0);
}

void pars(EngineContext& app, const Instruction& ins)
{
    const bool on = switchOn(ins.param);
    app.shell().setChecked(QStringLiteral("mnuSpecialParse"), on);
    app.optionValues().chooseSpecialParse(on);
}

void pchr(EngineContext& app, const Instruction& ins)
{
    QString c = trim(ins.param);
    if (c.isEmpty())
        c = QStringLiteral(" ");
    app.link().fields().ParseChar = c;
    app.shell().setCaption(QStringLiteral("mnuParseChar"), QStringLiteral("Special Parse Character (") + c + u')');
    app.optionValues().setText(Options::Text::ParseChar, c);
}

void ftpc(EngineContext& app, const Instruction& ins)
{
    using Text = Options::Text;
    Options& o = app.optionValues();
    const QStringList f = fieldsOf(app, ins.param);
    const Text boxes[] = {Text::FtpServer, Text::FtpPort, Text::FtpDir, Text::FtpProxy, Text::FtpUserName, Text::FtpPassword};
    for (int i = 0; i < 6; ++i) {
        const QString v = trim(f.value(i));
        if (!v.isEmpty())
            o.setText(boxes[i], v);
    }
}

void butc(EngineContext& app, const Instruction& ins)
{
    const QString& p = ins.param;
    const qsizetype a = p.indexOf(u',');
    const qsizetype b = a < 0 ? -1 : p.indexOf(u',', a + 1);
    // Without both commas there is no caption and code to cut out: nothing changes.
    if (b < 0)
        throw RunError(RunError::InvalidCall);
    const double i = roundHalfEven(val(replacedata(app, p.left(a), 0)));
    if (i < 0 || i > 12)
        throw RunError(RunError::SubscriptOutOfRange);
    const int index = int(i);
    const QString caption = p.mid(a + 1, b - a - 1);
    app.optionValues().setButton(index, caption, p.mid(b + 1));
    app.shell().setMacButtonCaption(index, caption);
}

void butl(EngineContext& app, const Instruction& ins)
{
    // Every ".btn" goes, in any case; the name keeps its own letters, which on this system tell
    // files apart.
    const QString name = trim(replacedCI(ins.param, u".BTN", {})) + QStringLiteral(".btn");
    // The file-access guard judges the file read: one outside the program's Macro folder may ask.
    const GivenFile file(app.paths(), app.paths().programDir() + QStringLiteral("macro\\"), name);
    if (!CheckKill(app, file))
        return;
    app.optionValues().openButtonFile(file.path);
}

}  // namespace

void registerLinkInstructions(EngineContext& app, KeywordTable& table)
{
    table.add(QStringLiteral("PORT"), [&app](Instruction& ins) { port(app, ins); });
    table.add(QStringLiteral("CONN"), [&app](Instruction& ins) { conn(app, ins); });
    table.add(QStringLiteral("ECHO"), [&app](Instruction& ins) {
        app.optionValues().setCheck(Options::Check::MicroEcho, switchOn(ins.param) ? 1 : 0);
    });
    table.add(QStringLiteral("SRTS"), [&app](Instruction& ins) { app.deviceComm().setRTSEnable(switchOn(ins.param)); });
    table.add(QStringLiteral("SDTR"), [&app](Instruction& ins) { app.deviceComm().setDTREnable(switchOn(ins.param)); });
    table.add(QStringLiteral("USEB"), [&app](Instruction& ins) { useb(app, ins); });
    table.add(QStringLiteral("NUMB"), [&app](Instruction& ins) {
        const double n = val(ins.param);
        app.link().records().lenBinary = n;
        app.shell().setCaption(QStringLiteral("mnuSetBytes"), QStringLiteral("Number of Bytes (") + str(n) + u')');
    });
    table.add(QStringLiteral("CSUM"), [&app](Instruction& ins) {
        app.shell().setChecked(QStringLiteral("mnuUseChecksum"), switchOn(ins.param));
    });
    table.add(QStringLiteral("PARS"), [&app](Instruction& ins) { pars(app, ins); });
    table.add(QStringLiteral("PCHR"), [&app](Instruction& ins) { pchr(app, ins); });
    table.add(QStringLiteral("FTPC"), [&app](Instruction& ins) { ftpc(app, ins); });
    table.add(QStringLiteral("BUTC"), [&app](Instruction& ins) { butc(app, ins); });
    table.add(QStringLiteral("BUTL"), [&app](Instruction& ins) { butl(app, ins); });
}

}  // namespace tw
