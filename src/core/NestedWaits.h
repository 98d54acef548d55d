#pragma once
// The one bound on nested waits. The board's lines run under every box and wait: a wait that
// lets events run (a box's answer, "!DLAY", a request dialog, a connect, a pause) holds its
// caller, and the pump runs the lines behind it in a pass of their own under it, so that a line
// of that pass may wait in turn, one level deeper. Each level holds the stack of the one below,
// so the levels are counted here, whoever waits, and a line that asks for one more wait beyond
// the bound is refused ("Out of stack space", a failing line as any other); the lines behind it
// go on.
//
// The bound judges lines only. What runs inside a wait (the link's close or error, a timer, the
// user's own windows) is no line's, even when a line's wait is what lets it run: it is never
// refused, and what it changes happens. A box of its own beyond the bound is not shown (the
// dialogs tell its text in the log list instead).
//
// "A line is asking" holds while the interpreter dispatches a line and the step runs directly
// in it: every wait, and every place that lets events run, clears it for its own time, and an
// event loop entered since the line began (a Qt wait of its own) is no line's either.
//
// A wait counts for as long as its caller has not returned. A box that is answered still has its
// event loop on the stack until that loop ends, so no pass takes a line in that loop: what the
// answer queues runs after the box's wait has returned, at its own level, and not in a box
// opened one level deeper. Passes in event loops above it (under a newer box) go on. The same
// holds for the one round of events a send lets run before it writes.

#include <QString>
#include <functional>
#include <vector>

namespace tw {

class NestedWaits {
public:
    // Far more than a user answers in a row, far less than the levels the stack holds.
    static constexpr int kMost = 16;

    // The waits standing now, nested in one another.
    int depth() const { return m_depth; }
    // Whether the step running now is a line's own (see above).
    bool lineAsking() const;
    // Throws RunError(OutOfStackSpace) when a line asks for a wait beyond the bound: for a step
    // that changes something before it waits, so that a refused line changes nothing.
    void refuseLineBeyondBound() const;
    // Set by the program: told once of every line refused, with the line as it was taken (the
    // refusal is then reported as the line's failure; the box of that report, refused too, is
    // not told again).
    std::function<void(const QString& line)> refused;

    // Taken by the interpreter for the time a line is handled; `text` is the line once taken.
    class Line {
    public:
        Line(NestedWaits& w, const QString& text);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

    private:
        NestedWaits& m_w;
        const bool m_outerOn;
        const int m_outerLevel;
        const QString* const m_outerText;
        const bool m_outerRefused;
    };

    // Taken where events run without a wait (one round of pending events): what they do is no
    // line's. Also taken by the entries of events that must never count as a line's.
    class NoLine {
    public:
        explicit NoLine(NestedWaits& w);
        ~NoLine();
        NoLine(const NoLine&) = delete;
        NoLine& operator=(const NoLine&) = delete;

    private:
        NestedWaits& m_w;
        const bool m_outerOn;
    };

    // Taken by every wait that lets events run and holds its caller, for the time it waits,
    // before it shows or changes anything: a line's beyond the bound throws
    // RunError(OutOfStackSpace). Anything else is counted and goes on; a box beyond the bound
    // is then not shown (see beyondBound).
    class Wait {
    public:
        explicit Wait(NestedWaits& w);
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;
        // Taken beyond the bound (by what is no line's).
        bool beyondBound() const { return m_beyond; }
        // A box's wait whose box was answered (closed, by the user or its time-out): it counts
        // still, and no pass takes a line in the box's own event loop, one level above the
        // caller's, until that loop has ended.
        void answered();

    private:
        NestedWaits& m_w;
        const NoLine m_noLine;
        const bool m_beyond;
        const int m_callerLevel;
        bool m_answered = false;
    };

    // One round of pending events (QCoreApplication::processEvents) that are no line's.
    void letEventsRun();
    // One round of pending events in which nothing a line or the user asks for runs: no pass
    // takes a line, and user input and timers wait for the next round. So no box can open in it
    // from a line, the user or a timer, and the step that waits for it goes on at once (a send
    // writes).
    void letOwnEventsRun();
    // Whether a pass may take a line here: not in the event loop of an answered box that has
    // not returned yet, nor in a round of letOwnEventsRun.
    bool passMayTakeLines() const;

private:
    // The event-loop levels where no pass takes a line, one entry for each holder.
    void holdPassesAt(int level) { m_heldLevels.push_back(level); }
    void passesGoOnAt(int level);

    int m_depth = 0;
    std::vector<int> m_heldLevels;
    bool m_lineOn = false;
    int m_lineLevel = 0;  // the thread's event-loop level when the line began
    const QString* m_lineText = nullptr;
    mutable bool m_lineRefused = false;  // the line handled now was refused and told
};

}  // namespace tw
