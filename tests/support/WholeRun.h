#pragma once
// The program's whole run as main() makes it (runProgram: the start, the event loop, the end),
// inside the test process and in folders of its own. Nothing stands in for the user: its boxes
// are the real ones and wait, and the run ends only where the program ends it. A test answers
// a box or sends a signal as the user (RunUser) while the run goes on.

#include "BoxUser.h"
#include "ClosedPort.h"
#include "app/ProgramRun.h"
#include "platform/SecretStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace tw::test {

class WholeRun {
public:
    WholeRun()
    {
        for (const char* sub : {"prog/Macro", "prog/Data", "docs", "home", "settings"})
            QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
        cfg.paths.programDir = m_dir.path() + QStringLiteral("/prog/");
        cfg.paths.documentsDir = m_dir.path() + QStringLiteral("/docs/");
        cfg.paths.driveRoot = m_dir.path() + QStringLiteral("/home/");
        cfg.settingsFolder = m_dir.path() + QStringLiteral("/settings");
        cfg.splashPauseMs = 0;
        cfg.secrets = std::make_shared<MemorySecretStore>();
    }

    // The settings file the run starts with.
    void writeSettings(const QByteArray& ini) { write(iniPath(), ini); }
    // Settings that connect at the start over TCP to a port of 127.0.0.1 where nothing listens
    // (held closed for the run), the start-up macro on or off.
    void connectToNobody(bool startupMacro)
    {
        m_closedPort = std::make_unique<ClosedPort>();
        const QByteArray port = QByteArray::number(m_closedPort->port());
        writeSettings("[Settings]\nAutoConnect=True\nStartup=" + QByteArray(startupMacro ? "True" : "False") +
                      "\nSER_TCP=TCP\nIP=127.0.0.1\nPortnum=" + port + "\n");
    }
    // A file in the program's Macro folder.
    void writeMacro(const QString& name, const QByteArray& text)
    {
        write(m_dir.path() + QStringLiteral("/prog/Macro/") + name, text);
    }
    QString iniPath() const { return cfg.settingsFolder + QStringLiteral("/Tracewell.ini"); }
    QByteArray ini() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The files of the settings folder (a save left half done leaves more than the one).
    QStringList settingsFiles() const
    {
        return QDir(cfg.settingsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    int run() { return runProgram(cfg); }

    // The main window while the run lasts, else nullptr.
    static QWidget* mainWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain"))
                return w;
        return nullptr;
    }

    AppConfig cfg;

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        QVERIFY(f.flush());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ClosedPort> m_closedPort;
};

}  // namespace tw::test
