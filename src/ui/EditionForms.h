#pragma once
// The start-up windows of other editions and the language choice. `frmBKPsplash` is a
// picture with a version line. `frmR7T`, the device edition's form, starts the USB serial
// driver installer on the first run, asks for the device to be connected and then tells the
// start-up it is done (`StartupFormDone`). `frmLang` saves the language setting and hands over
// to the normal start-up.

#include <QDateTime>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tw {

class App;

class BKPSplash : public QWidget {
    Q_OBJECT
public:
    explicit BKPSplash(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
};

class R7TForm : public QWidget {
    Q_OBJECT
public:
    // Starts the installer (a full path of this system): false when it could not be started.
    using Launcher = std::function<bool(const QString& program)>;

    R7TForm(App& app, Launcher launcher, QWidget* parent = nullptr);
    void Form_Load();
    // The one tick, 500 ms after the load.
    void Timer1_Timer();
    // The wait watch: ends a wait once its time has passed on the clock.
    void tmrWait_Timer();

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;  // "Installing Drivers... Please wait..."
    QLabel* Label2 = nullptr;  // "This will take 30 seconds."
    QTimer* Timer1 = nullptr;
    // Runs while a wait is on. The waits are steps of their own rather than loops that pump
    // events, so that whatever waits for this form meanwhile (the "SHOW" instruction) lets
    // them end.
    QTimer* tmrWait = nullptr;

    // The installer's name and the settings that remember its run.
    static QString installerName() { return QStringLiteral("usb_driver_setup.exe"); }
    static QString settingsApp() { return QStringLiteral("R7T"); }

private:
    bool firstRun() const;
    void startWait(int ms, std::function<void()> then);

    App& m_app;
    Launcher m_launcher;
    QDateTime m_waitStart;
    QDateTime m_lastLook;  // the clock at the wait's last look
    int m_waitMs = 0;
    std::function<void()> m_afterWait;
};

class LangWindow : public QWidget {
    Q_OBJECT
public:
    explicit LangWindow(App& app, QWidget* parent = nullptr);
    void cmdOK_Click();

    QRadioButton* optEn = nullptr;
    QRadioButton* optES = nullptr;
    QRadioButton* optDE = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    App& m_app;
};

}  // namespace tw
