/*
 * Counts the waits standing at once, refuses a line's wait when sixteen already stand, and tells
 * passes where they may not take lines. Line, NoLine and Wait are scope guards over shared state:
 * each restores the mark it found, so they must end in the reverse order of their creation. The
 * held event-loop levels are a separate list, filled by answered waits and by letOwnEventsRun.
 */
#include "core/NestedWaits.h"

#include "core/RunError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <utility>

namespace tw {

namespace {
int loopLevel() { return QThread::currentThread()->loopLevel(); }

// The refusal comes first, while the mark is on: the wait is the line's own.
NestedWaits& refusedBeyondBound(NestedWaits& w)
{
    w.refuseLineBeyondBound();
    return w;
}
}  // namespace

bool NestedWaits::lineAsking() const
{
    // An event loop entered since the line began runs events, whatever left the mark on.
    return m_lineOn && loopLevel() == m_lineLevel;
}

void NestedWaits::refuseLineBeyondBound() const
{
    if (m_depth < kMost || !lineAsking())
        return;
    // Marked as told before the callback runs, so a wait refused again from inside it throws
    // without a second report.
    if (refused && !std::exchange(m_lineRefused, true))
        refused(m_lineText ? *m_lineText : QString());
    throw RunError(RunError::OutOfStackSpace);
}

NestedWaits::Line::Line(NestedWaits& w, const QString& text)
    : m_w(w), m_outerOn(w.m_lineOn), m_outerLevel(w.m_lineLevel), m_outerText(w.m_lineText),
      m_outerRefused(w.m_lineRefused)
{
    m_w.m_lineOn = true;
    m_w.m_lineLevel = loopLevel();
    // Only the address is kept, so the text must outlive this guard; a refusal reads what it holds
    // at that moment.
    m_w.m_lineText = &text;
    m_w.m_lineRefused = false;
}

NestedWaits::Line::~Line()
{
    m_w.m_lineOn = m_outerOn;
    m_w.m_lineLevel = m_outerLevel;
    m_w.m_lineText = m_outerText;
    m_w.m_lineRefused = m_outerRefused;
}

NestedWaits::NoLine::NoLine(NestedWaits& w) : m_w(w), m_outerOn(w.m_lineOn) { m_w.m_lineOn = false; }

NestedWaits::NoLine::~NoLine() { m_w.m_lineOn = m_outerOn; }

// The refusal runs in the first initializer, so a throw leaves the depth and the mark untouched.
// The depth is read before it is raised: the sixteenth wait sees 15 and is within the bound, the
// seventeenth sees 16.
NestedWaits::Wait::Wait(NestedWaits& w)
    : m_w(refusedBeyondBound(w)), m_noLine(w), m_beyond(w.m_depth >= kMost), m_callerLevel(loopLevel())
{
    ++m_w.m_depth;
}

NestedWaits::Wait::~Wait()
{
    if (m_answered)
        m_w.passesGoOnAt(m_callerLevel + 1);
    --m_w.m_depth;
}

void NestedWaits::Wait::answered()
{
    // A repeated call adds no second hold, which the destructor's single release would leave
    // behind.
    if (!std::exchange(m_answered, true))
        m_w.holdPassesAt(m_callerLevel + 1);
}

void NestedWaits::passesGoOnAt(int level)
{
    // Removes one entry only, since another holder may still hold the same level.
    const auto at = std::find(m_heldLevels.begin(), m_heldLevels.end(), level);
    if (at != m_heldLevels.end())
        m_heldLevels.erase(at);
}

bool NestedWaits::passMayTakeLines() const
{
    // Levels must match exactly: with 3 held, a pass at level 4 still takes lines.
    return m_heldLevels.empty() || std::find(m_heldLevels.begin(), m_heldLevels.end(), loopLevel()) == m_heldLevels.end();
}

void NestedWaits::letEventsRun()
{
    const NoLine events(*this);
    QCoreApplication::processEvents();
}

void NestedWaits::letOwnEventsRun()
{
    const NoLine events(*this);
    const int level = loopLevel();
    // processEvents enters no new event loop, so the present level is held, not the next one up.
    holdPassesAt(level);
    const struct GoOn {
        NestedWaits& w;
        int level;
        ~GoOn() { w.passesGoOnAt(level); }
    } goOn{*this, level};
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

}  // namespace tw
