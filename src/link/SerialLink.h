#pragma once
// The serial link: opening and closing the port from the options' port settings, the serial
// control's event `DeviceComm_OnComm` (receive, line errors), and the two port lists.

#include <QObject>
#include <QString>

namespace tw {

class EngineContext;
class DeviceComm;
class Link;

class SerialLink : public QObject {
    Q_OBJECT
public:
    SerialLink(EngineContext& app, Link& link);

    // The connect steps from the settings text to the opened port (a failure throws).
    void connectPort();
    // Closes the port when open and drops DTR; the unfinished line or record is dropped with
    // an error-log line of `procName`.
    void disconnectPort(const QString& procName = QStringLiteral("frmmain.mnuConnect_Click"));

    void DeviceComm_OnComm();
    // The port's device went away: one error-log line, the status report, and the link closes
    // as it does when a TCP peer closes.
    void portGone();
    // The receive steps of the event (also run by the pump when bytes wait).
    void receiveSteps();

    // The number of every serial port of this system in the Str form, each followed by ","
    // (" 1, 2,"); no port is opened or closed.
    QString GetPortsList();
    // The options dialog's port box is dropped down: rebuilds its list.
    void cboCom_DropDown();

    // The port named by the text of the port box: a device path as it stands, otherwise the
    // number after deleting "COM" in any letter case.
    static void setPort(DeviceComm& comm, const QString& boxText);
    // Whether the port box's text names a device path rather than a port number.
    static bool namesDevicePath(const QString& boxText);

private:
    void lineError(const QString& logText, const QString& statusText);

    EngineContext& m_app;
    Link& m_link;
};

}  // namespace tw
