#include "platform/Sound.h"

#include <QApplication>

namespace tw {

void Sound::beep()
{
    ++m_beeps;
    QApplication::beep();
}

}  // namespace tw
