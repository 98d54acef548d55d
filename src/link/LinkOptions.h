#pragma once
// What the pump and the interpreter read of the options on every line: the queue size (the box
// `txtBuffer` of the port frame) and DTR flow control (the box "DTR Enabled ", `chkDTR`). The
// values stay in the options dialog's boxes; this keeps the queue size's number, which the
// program renews whenever the box's text changes (`queueSizeChanged`).

#include <QObject>
#include <QString>
#include <QStringView>

namespace tw {

class Options;

class LinkOptions : public QObject {
    Q_OBJECT
public:
    explicit LinkOptions(Options& options);

    // The queue size: the numeric value of txtBuffer's text (0 when it holds no number).
    double queueSize() const { return m_queueSize; }
    // DTR flow control on: chkDTR ticked.
    bool dtrControl() const;
    // Puts a queue size into the box, as typed.
    void setQueueSizeText(const QString& text);
    // The box's text changed.
    void queueSizeChanged(const QString& text);

    // Whether a stored queue size is one the program can use: its number, read as the box is
    // read (no number reads as 0), from kMinQueueSize to kMaxQueueSize. Below the least, flow
    // control cannot work: the pump raises DTR again while the buffer holds fewer than 50
    // characters, over a queue size it still exceeds. Above the most, the queue bar (an integer
    // range) cannot show it.
    static constexpr double kMinQueueSize = 50;
    static constexpr double kMaxQueueSize = 2147483647;
    static bool usableQueueSize(QStringView stored);

private:
    Options& m_options;
    double m_queueSize = 0;
};

}  // namespace tw
