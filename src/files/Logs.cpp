#include "files/Logs.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ReplacingFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/LogReplay.h"
#include "link/Options.h"
#include "core/Dialogs.h"

#include <QFile>
#include <cstring>

namespace tw {

namespace {

constexpr char kCRLF[] = "\r\n";

// The file's whole text, or the failure the caller's error path reports.
QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw RunError(RunError::FileNotFound);
    if (!f.open(QIODevice::ReadOnly))
        throw RunError(RunError::PermissionDenied);
    return f.readAll();
}

}  // namespace

Logs::Logs(EngineContext& app) : m_app(app)
{
    // The program's own wiring of the logs into the parts that close them.
    app.shell().hooks.CloseDatFile = [this] { CloseDatFile(); };
    // An error report closes the data log as CloseDatFile does: the next line reopens it.
    // The error log outlives the logs: the closer checks that they are still there.
    app.errors().addOpenFileCloser([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            CloseDatFile();
    });
    // "Security Request": a click inverts the mark.
    Shell& w = app.shell();
    w.wireCommand(QStringLiteral("mnuReqApp"), [&w] {
        w.setChecked(QStringLiteral("mnuReqApp"), !w.isChecked(QStringLiteral("mnuReqApp")));
    });
    // The replays of the data log.
    w.wireCommand(QStringLiteral("mnuPlotLogRaw"), [&app] { mnuPlotLogRaw_Click(app); });
    w.wireCommand(QStringLiteral("mnuLogPlot"), [&app] { mnuLogPlot_Click(app); });
}

Logs::~Logs()
{
    CloseDatFile();
    m_app.shell().hooks.CloseDatFile = nullptr;
}

QString Logs::resolve(const QString& name) const
{
    if (name.contains(u':') || name.startsWith(u'/'))
        return m_app.paths().toNative(name);
    return m_app.paths().toNative(m_app.state().DocPath + name);
}

QString Logs::dataLogPath() const { return resolve(m_app.optionValues().text(Options::Text::DataFileName)); }
QString Logs::messageLogPath() const { return resolve(m_app.optionValues().text(Options::Text::MessageFileName)); }

void Logs::guardAnswered(const QString& name, bool allowed)
{
    m_guardName = name;
    m_guardAsked = true;
    m_guardAllowed = allowed;
}

void Logs::OpenDatFile()
{
    const QString name = m_app.optionValues().text(Options::Text::DataFileName);
    if (!m_guardAsked || name != m_guardName)
        guardAnswered(name, CheckKill(m_app, name));
    if (!m_guardAllowed) {
        dataLogFileNum = 0;
        dataLogOpen = true;
        return;
    }
    auto f = std::make_unique<QFile>(resolve(name));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append))
        throw RunError(RunError::PathFileAccessError);
    m_dataFile = std::move(f);
    dataLogFileNum = 1;
    dataLogOpen = true;
}

void Logs::CloseDatFile()
{
    if (m_dataFile) {
        m_dataFile->close();  // writes what is buffered
        m_dataFile.reset();
    }
    dataLogFileNum = 0;
    dataLogOpen = false;
}

void Logs::writeDataRecord(const QString& record)
{
    if (!dataLogOpen)
        OpenDatFile();
    if (!m_dataFile)
        return;  // refused by the guard: skipped until the log closes
    toBytes(record, m_recordBytes);
    // The line end written into the kept storage: one write per record.
    const qsizetype n = m_recordBytes.size();
    m_recordBytes.resize(n + 2);
    std::memcpy(m_recordBytes.data() + n, kCRLF, 2);
    if (m_dataFile->write(m_recordBytes.constData(), n + 2) != n + 2)
        throw RunError(RunError::DeviceIOError);
}

void Logs::flush()
{
    if (m_dataFile)
        m_dataFile->flush();
}

void Logs::writeMessageLog(const QString& line)
{
    QFile f(messageLogPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw RunError(RunError::PathFileAccessError);
    const QByteArray bytes = toBytes(line) + kCRLF;
    if (f.write(bytes) != bytes.size())
        throw RunError(RunError::DeviceIOError);
}

void Logs::deleteLog(const QString& boxText, const char* procName)
{
    const QString resolved = boxText.contains(u':') || boxText.startsWith(u'/') ? boxText
                                                                                : m_app.state().DocPath + boxText;
    if (!CheckKill(m_app, resolved))
        return;
    trapped(m_app, QLatin1String(procName), [&] {
        const QString path = resolve(boxText);
        if (!QFile::exists(path))
            throw RunError(RunError::FileNotFound);
        if (!QFile::remove(path))
            throw RunError(RunError::PermissionDenied);
    });
}

void Logs::DelDatFile() { deleteLog(m_app.optionValues().text(Options::Text::DataFileName), "frmmain.DelDatFile"); }
void Logs::DelMsgFile() { deleteLog(m_app.optionValues().text(Options::Text::MessageFileName), "frmmain.DelMsgFile"); }

void Logs::trim(const QString& name, double kb)
{
    if (!(kb > 0 && kb < 65))
        return;
    if (!CheckKill(m_app, name))
        return;
    const QString path = resolve(name);
    const QByteArray text = readWhole(path);
    const qsizetype limit = qsizetype(kb * 1024);
    if (text.size() <= limit)
        return;  // within the limit: the file stays as it is
    // The first CR at or after the cut point ends the last line that goes; whole lines stay.
    const qsizetype cut = text.size() - limit;  // 1-based position of the cut
    const qsizetype cr = text.indexOf('\r', cut - 1);
    QByteArray kept = cr < 0 ? text : text.mid(cr + 1);
    if (kept.startsWith('\n'))
        kept.remove(0, 1);
    while (kept.endsWith('\r') || kept.endsWith('\n'))
        kept.chop(1);
    if (!kept.isEmpty())
        kept += kCRLF;
    // Written aside and put in place at once: a failure leaves the log whole.
    if (!ReplacingFile::replace(path, kept))
        throw RunError(RunError::PermissionDenied);
}

void Logs::LimData(double kb)
{
    CloseDatFile();
    trim(m_app.optionValues().text(Options::Text::DataFileName), kb);
}

void Logs::LimMsg(double kb) { trim(m_app.optionValues().text(Options::Text::MessageFileName), kb); }

void Logs::mnuDelDat_Click()
{
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Are you sure you wish to delete the date file?")))
        return;
    // No window events between closing and deleting: a line taken meanwhile would reopen the
    // log and write into the file about to go.
    CloseDatFile();
    DelDatFile();
}

void Logs::mnuDelMsgs_Click()
{
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Are you sure you wish to delete the message file?")))
        return;
    DelMsgFile();
}

}  // namespace tw
