#pragma once
// Sounds of the program: the system beep and WAV files played in the background. Every beep is
// counted and every play request recorded, so that a test can tell what the program asked to
// hear without hearing it.

#include <QString>
#include <QStringList>

class QSoundEffect;

namespace tw {

class Sound {
public:
    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // One system beep.
    void beep();
    int beeps() const { return m_beeps; }

    // Plays a sound file (a path of this system) without waiting for it. With `interrupt` a
    // sound that is playing stops for it; without, the new sound is dropped while another one
    // plays. Whether the file plays is not reported.
    void play(const QString& nativePath, bool interrupt);
    // The latest files asked for (up to 64), in order, each as "path" or "path|interrupt";
    // dropped ones too.
    const QStringList& requests() const { return m_requests; }
    // The last file handed to the sound player (only a regular file of a sound file's size is).
    const QString& handedOver() const { return m_handedOver; }

private:
    int m_beeps = 0;
    QStringList m_requests;
    QString m_handedOver;
    QSoundEffect* m_effect = nullptr;
};

}  // namespace tw
