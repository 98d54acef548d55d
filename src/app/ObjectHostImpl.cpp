#include "app/ObjectHostImpl.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace tw {

PictureBox* MainObjectHost::PicBack() { return m_app.mainWindow().PicBack; }

PictureBox* MainObjectHost::picPic() { return m_app.mainWindow().picPic; }

PictureBox* MainObjectHost::picAsp() { return m_app.mainWindow().picAsp; }

double MainObjectHost::windowWidthTwips() const { return m_app.mainWindow().widthTwips(); }

ColorRef MainObjectHost::windowBackColor() const { return MainWindow::backColor(&m_app.mainWindow()); }

ColorRef MainObjectHost::buttonFace() const
{
    // New buttons copy their template, which has the system's button face.
    return fromQColor(QApplication::palette().color(QPalette::Button));
}

bool MainObjectHost::toolbarVisible() const { return !m_app.mainWindow().tbToolBar->isHidden(); }

void MainObjectHost::formResize() { m_app.mainWindow().formResize(); }

void MainObjectHost::setDefaultButton(QWidget* button)
{
    // The main window has no dialog button box: Return presses the button that asked for it.
    if (auto* b = qobject_cast<QPushButton*>(button)) {
        b->setDefault(true);
        b->setAutoDefault(true);
    }
}

void MainObjectHost::setBackPoint(const QString& x, const QString& y)
{
    ValuesWindow& v = m_app.valuesWindow();
    v.txtBackX->setText(x);
    v.txtBackY->setText(y);
}

void MainObjectHost::Load_object(int& index)
{
    if (editor.Load_object)
        editor.Load_object(index);
}

void MainObjectHost::load_names()
{
    if (editor.load_names)
        editor.load_names();
}

void MainObjectHost::showEditor()
{
    if (editor.show)
        editor.show();
}

void MainObjectHost::focusEditorName()
{
    if (editor.focusName)
        editor.focusName();
}

}  // namespace tw
