/*
 * Sets the application's font, first saving the desktop's own in a function-local static that
 * later calls return unchanged.
 */
#include "app/WindowFace.h"

#include <QApplication>

namespace tw {

QFont windowFace()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    return f;
}

const QFont& desktopFace()
{
    static const QFont face = QApplication::font();
    return face;
}

void useWindowFace()
{
    desktopFace();
    QApplication::setFont(windowFace());
}

}  // namespace tw
