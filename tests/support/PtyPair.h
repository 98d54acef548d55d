#pragma once
// A pseudo-terminal pair made by socat: the program opens end `a` as its serial port, the test
// plays the device on end `b`. Killed when the fixture goes.

#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>

namespace tw::test {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    // False when socat is missing or did not make the pair.
    bool ok() const { return m_ok; }
    // The pair goes as a pulled adapter goes: socat is killed, so that the program's end hangs
    // up and its path names no device.
    void kill();
    // A new pair at the same paths (after kill); false when it could not be made.
    bool start();
    static bool socatAvailable();

    QString programEnd() const { return m_dir.path() + QStringLiteral("/a"); }
    QString deviceEnd() const { return m_dir.path() + QStringLiteral("/b"); }

    // The device side: write bytes, read what the program sent.
    void write(const QByteArray& bytes);
    QByteArray readAll(int waitMs = 1000, qsizetype atLeast = 1);
    // Bytes the system holds at the program's end that no one has read yet (-1: not known). The
    // end is opened and closed again without reading; socat keeps it open meanwhile, so that
    // nothing it holds is lost by the close.
    int waitingAtProgramEnd() const;
    // The device end itself, for a test that takes its bytes as they arrive (readyRead).
    QSerialPort& device() { return m_device; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QSerialPort m_device;
    bool m_ok = false;
};

}  // namespace tw::test
