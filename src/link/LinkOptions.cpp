#include "link/LinkOptions.h"

#include "core/TextNum.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tw {

LinkOptions::LinkOptions(QLineEdit* buffer, QCheckBox* dtr) : txtBuffer(buffer), chkDTR(dtr)
{
    // The number is read on every line: keep it instead of parsing the text each time.
    m_queueSize = val(txtBuffer->text());
    connect(txtBuffer, &QLineEdit::textChanged, this, [this](const QString& t) { m_queueSize = val(t); });
}

bool LinkOptions::dtrControl() const { return chkDTR->isChecked(); }

void LinkOptions::setQueueSizeText(const QString& text) { txtBuffer->setText(text); }

}  // namespace tw
