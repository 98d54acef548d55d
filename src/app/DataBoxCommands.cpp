// The user data box on the main window's status strip: it stands for user field 0. Leaving it
// sets the field and the values window's box 0; the values window never writes it back.

#include "app/App.h"
#include "app/MainWindow.h"
#include "ui/DataBox.h"
#include "ui/ValuesWindow.h"

#include <QComboBox>
#include <QLineEdit>

namespace tw {

void MainWindow::wireDataBox()
{
    txtGetD->setText(QStringLiteral("0"));
    txtGetD->setAlignment(Qt::AlignCenter);
    txtGetD->setToolTip(QStringLiteral("Data Val for reading from micro"));
    setBoxBackColor(txtGetD, kDataBoxIdle);
    new DataBoxEvents(
        txtGetD, [this] { txtGetD_GotFocus(); }, [this](int code) { return txtGetD_KeyPress(code); },
        [this] { txtGetD_LostFocus(); });
}

void MainWindow::txtGetD_GotFocus() { setBoxBackColor(txtGetD, kDataBoxFocused); }

bool MainWindow::txtGetD_KeyPress(int code)
{
    if (code != 13)
        return false;
    cboTSpans->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::txtGetD_LostFocus()
{
    setBoxBackColor(txtGetD, kDataBoxIdle);
    m_app.state().UserFields[0] = txtGetD->text();
    m_app.valuesWindow().txtGetD[0]->setText(txtGetD->text());
}

}  // namespace tw
