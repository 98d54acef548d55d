/*
 * Timer slots that stand in for the user: one passes the first modal box to a callback and later
 * closes a box left up, the other runs a script until its deadline and then makes the application
 * exit. Both act only while an event loop is running.
 */
#include "BoxUser.h"

#include "app/StopSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace tw::test {

NextBox::NextBox(std::function<void(QWidget& box)> answer, int ms)
    : m_answer(std::move(answer)), m_deadline(ms), m_ms(ms)
{
    connect(&m_look, &QTimer::timeout, this, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && !m_answered) {
            // Set before the callback, so that a later look cannot pass on a second box.
            m_answered = true;
            m_answer(*box);
            return;
        }
        if (m_deadline.hasExpired()) {
            m_look.stop();
            if (QApplication::activeModalWidget()) {
                m_gaveUp = true;
                StopSignals::closeBoxes();
            }
        }
    });
    m_look.start(10);
}

QByteArray NextBox::failure(const QString& waitedFor) const
{
    return (waitedFor + QStringLiteral(" still up after %1 s: closed").arg(m_ms / 1000)).toUtf8();
}

RunUser::RunUser(int ms, std::function<void(RunUser&)> look) : m_deadline(ms), m_ms(ms)
{
    connect(&m_look, &QTimer::timeout, this, [this, look = std::move(look)] {
        if (m_deadline.hasExpired()) {
            m_gaveUp = true;
            // The timer keeps running, so the exit is repeated at later looks.
            QCoreApplication::exit(99);
            return;
        }
        look(*this);
    });
    m_look.start(10);
}

QByteArray RunUser::failure() const
{
    return QStringLiteral("The run was ended after %1 s waiting for %2").arg(m_ms / 1000).arg(waitingFor).toUtf8();
}

}  // namespace tw::test
