#include "link/LinkOptions.h"

#include "core/TextNum.h"


namespace tw {

LinkOptions::LinkOptions()
{
    txtBuffer = new QLineEdit(QStringLiteral("4096"));
    txtBuffer->setObjectName(QStringLiteral("txtBuffer"));
    chkDTR = new QCheckBox(QStringLiteral("DTR Enabled "));
    chkDTR->setObjectName(QStringLiteral("chkDTR"));
    // The number is read on every line: keep it instead of parsing the text each time.
    m_queueSize = val(txtBuffer->text());
    connect(txtBuffer, &QLineEdit::textChanged, this, [this](const QString& t) { m_queueSize = val(t); });
}

LinkOptions::~LinkOptions()
{
    // The options dialog re-parents the widgets; delete them here only while they are ours.
    if (txtBuffer && !txtBuffer->parent())
        delete txtBuffer.data();
    if (chkDTR && !chkDTR->parent())
        delete chkDTR.data();
}

bool LinkOptions::dtrControl() const { return chkDTR->isChecked(); }

}  // namespace tw
