/*
 * Runs a socat process that joins two pseudo-terminals by links in a temporary folder, and holds
 * the device end open as a serial port for the test to write to and read from. Construction, start
 * and kill keep one success flag up to date, so a pair can be killed and made again at the same
 * paths.
 */
#include "PtyPair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tw::test {

bool PtyPair::socatAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

PtyPair::PtyPair()
{
    if (socatAvailable() && m_dir.isValid())
        start();
}

bool PtyPair::start()
{
    m_ok = false;
    // Links a killed socat left name no device: the new pair makes its own.
    QFile::remove(programEnd());
    QFile::remove(deviceEnd());
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"),
                   QStringLiteral("pty,raw,echo=0,link=") + programEnd(),
                   QStringLiteral("pty,raw,echo=0,link=") + deviceEnd()});
    if (!m_socat.waitForStarted(3000))
        return false;
    // A started socat may not have made its links yet, so both are polled for up to 5 s; a link
    // whose target is gone counts as absent.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && !(QFileInfo::exists(programEnd()) && QFileInfo::exists(deviceEnd())))
        QThread::msleep(10);
    if (!QFileInfo::exists(programEnd()) || !QFileInfo::exists(deviceEnd()))
        return false;
    m_device.setPortName(deviceEnd());
    m_ok = m_device.open(QIODevice::ReadWrite);
    return m_ok;
}

void PtyPair::kill()
{
    m_device.close();
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.kill();
        m_socat.waitForFinished(3000);
    }
    m_ok = false;
}

PtyPair::~PtyPair()
{
    m_device.close();
    if (m_socat.state() != QProcess::NotRunning) {
        // Asked to end first; killed only if it is still running after 3 s.
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
}

void PtyPair::write(const QByteArray& bytes)
{
    m_device.write(bytes);
    m_device.waitForBytesWritten(1000);
}

int PtyPair::waitingAtProgramEnd() const
{
    // O_NOCTTY keeps this terminal from becoming the test process's controlling one.
    const int fd = ::open(QFile::encodeName(programEnd()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int waiting = -1;
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        waiting = -1;
    ::close(fd);
    return waiting;
}

// Takes what has already arrived, then waits in slices of 20 ms until atLeast bytes are in or
// waitMs has passed, so the result can be shorter or longer than atLeast.
QByteArray PtyPair::readAll(int waitMs, qsizetype atLeast)
{
    QByteArray out = m_device.readAll();
    QElapsedTimer t;
    t.start();
    while (out.size() < atLeast && t.elapsed() < waitMs) {
        m_device.waitForReadyRead(20);
        out += m_device.readAll();
    }
    return out;
}

}  // namespace tw::test
