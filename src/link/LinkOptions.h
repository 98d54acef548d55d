#pragma once
// The options dialog's link widgets that the pump and the interpreter read on every line: the
// queue-size box `txtBuffer` and the "DTR Enabled " box `chkDTR` (the port frame `frmSerial`).
// The widgets live in the options dialog's port frame; this keeps the queue size's number.

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace tw {

class LinkOptions : public QObject {
    Q_OBJECT
public:
    LinkOptions(QLineEdit* buffer, QCheckBox* dtr);

    // The queue size: the numeric value of txtBuffer's text (0 when it holds no number).
    double queueSize() const { return m_queueSize; }
    // DTR flow control on: chkDTR ticked.
    bool dtrControl() const;
    // Puts a queue size into the box, as typed.
    void setQueueSizeText(const QString& text);

    QPointer<QLineEdit> txtBuffer;  // design text "4096"
    QPointer<QCheckBox> chkDTR;     // "DTR Enabled "

private:
    double m_queueSize = 0;
};

}  // namespace tw
