#pragma once
// The serial-port control `DeviceComm` as the receive pump and the interpreter use it: receive
// threshold, bytes waiting, input, RTS/DTR lines, handshaking, port open, input mode and null
// discarding. The serial link puts the real port behind these properties; until then the port
// is never open and no byte ever waits.

#include <QByteArray>
#include <functional>

namespace tw {

class DeviceComm {
public:
    // RThreshold: 0 = no receive events, 1 = an event for every received character.
    int RThreshold() const { return m_rThreshold; }
    void setRThreshold(int n) { m_rThreshold = n; }

    // InBufferCount: bytes waiting in the port's input buffer.
    qsizetype InBufferCount() const { return m_input.size(); }
    // Input: all waiting input; reading it empties the port's input buffer.
    QByteArray Input()
    {
        QByteArray out;
        out.swap(m_input);
        return out;
    }

    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on) { m_rts = on; }
    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on) { m_dtr = on; }
    // Handshaking: 0 none, 2 RTS/CTS.
    int Handshaking() const { return m_handshaking; }
    void setHandshaking(int h) { m_handshaking = h; }
    bool PortOpen() const { return m_open; }
    void setPortOpen(bool open)
    {
        m_open = open;
        if (!open)
            m_input.clear();
    }
    // InputMode: 0 text, 1 binary.
    int InputMode() const { return m_inputMode; }
    void setInputMode(int m) { m_inputMode = m; }
    bool NullDiscard() const { return m_nullDiscard; }
    void setNullDiscard(bool on) { m_nullDiscard = on; }

    // Bytes that reached the port (the serial link's port hands them over here).
    void received(const QByteArray& bytes) { m_input.append(bytes); }

    // The receive steps of the serial receive handler (`DeviceComm_OnComm` for a receive
    // event). The serial link installs them; the pump runs them when bytes wait.
    void setReceiveSteps(std::function<void()> steps) { m_receiveSteps = std::move(steps); }
    void runReceiveSteps()
    {
        if (m_receiveSteps)
            m_receiveSteps();
    }

private:
    QByteArray m_input;
    std::function<void()> m_receiveSteps;
    int m_rThreshold = 0;
    int m_handshaking = 0;
    int m_inputMode = 0;
    bool m_rts = false;
    bool m_dtr = false;
    bool m_open = false;
    bool m_nullDiscard = false;
};

}  // namespace tw
