/*
 * Answers the plot objects' requests by looking up the main window or the values window through
 * the App at each call, so no window pointer is held here. The one widget it remembers is the
 * default button: setDefaultButton stores it, and a key filter on the main window reads it
 * whenever Return or Enter arrives. Requests for the editor go through the hooks in `editor`,
 * which may be empty.
 */
#include "app/ObjectHostImpl.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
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

// isHidden tells whether the toolbar itself was hidden, so it still counts as visible while the
// main window is not yet shown.
bool MainObjectHost::toolbarVisible() const { return !m_app.mainWindow().tbToolBar->isHidden(); }

void MainObjectHost::formResize() { m_app.mainWindow().formResize(); }

bool MainObjectHost::areaLaidOutShown() const { return m_app.mainWindow().laidOutShown(); }

void MainObjectHost::setDefaultButton(QWidget* button)
{
    // The pointer is a QPointer, so a button deleted meanwhile reads as null and is skipped.
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    // Null, or a widget that is no QPushButton, gives null here and leaves no default button.
    m_defaultButton = qobject_cast<QPushButton*>(button);
    if (m_defaultButton)
        m_defaultButton->setDefault(true);  // drawn as the default
    // Installed once at the first call; later calls only swap the button that the filter looks up.
    if (!m_keysInstalled) {
        m_app.mainWindow().installEventFilter(&m_keys);
        m_keysInstalled = true;
    }
}

bool MainObjectHost::DefaultButtonKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Shift and the keypad modifier are not in this mask, so the keypad's Enter still counts.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QPushButton* b = m_host.m_defaultButton;
    // Another button with the keyboard focus keeps the key to itself.
    const QWidget* focus = QApplication::focusWidget();
    if (!b || !b->isEnabled() || (focus && focus != b && qobject_cast<const QAbstractButton*>(focus)))
        return false;
    Q_UNUSED(watched);
    b->click();
    return true;
}

void MainObjectHost::setBackPoint(const QString& x, const QString& y)
{
    ValuesWindow& v = m_app.valuesWindow();
    v.txtBackX->setText(x);
    v.txtBackY->setText(y);
}

void MainObjectHost::Load_object(int& index)
{
    // Calling an empty std::function throws, hence the test before each hook.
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
