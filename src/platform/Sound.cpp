#include "platform/Sound.h"

#include "core/RegularFile.h"

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

namespace tw {

Sound::Sound() = default;

Sound::~Sound() { delete m_effect; }

void Sound::beep()
{
    ++m_beeps;
    QApplication::beep();
}

void Sound::play(const QString& nativePath, bool interrupt)
{
    // Only the latest requests are kept: a routine may play a sound on every line for hours.
    if (m_requests.size() >= 64)
        m_requests.removeFirst();
    m_requests << (interrupt ? nativePath + QStringLiteral("|interrupt") : nativePath);
    if (!m_effect)
        m_effect = new QSoundEffect;
    if (m_effect->isPlaying()) {
        if (!interrupt)
            return;
        m_effect->stop();
    }
    // The sound player opens the name itself, and would wait on a pipe or read a device without
    // end: only a regular file of a sound file's size is handed to it.
    if (lookAtFile(nativePath, FileBound::kSound) != FileFault::None)
        return;
    m_handedOver = nativePath;
    m_effect->setSource(QUrl::fromLocalFile(nativePath));
    m_effect->play();
}

}  // namespace tw
