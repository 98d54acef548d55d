#pragma once
// A program instance at 10:00:00 with the error trap on, as at start-up, for tests that feed
// lines to the pass and look at what the line classes and keywords did.

#include "TestApp.h"
#include "interpreter/Interpreter.h"
#include "ui/LogWindow.h"

#include <map>

namespace tw::test {

struct LineFixture : TestApp {
    LineFixture()
    {
        setClockSeconds(36000);
        check(QStringLiteral("mnuErrT"));
        // The main window's delayed first layout redraws the pages and resets their scale: it
        // runs at once, not from its timer in the middle of a pass that pumps events.
        settleLayout();
    }
    Interpreter& interp() { return app().interpreter(); }
    ReceiveBuffer& buf() { return app().rawdatain(); }
    LogWindow& log() { return app().logWindow(); }
    // Registers a keyword that records its parameter texts.
    QStringList& record(const QString& kw)
    {
        auto& seen = m_seen[kw];
        interp().keywordChain().add(kw, [&seen](Instruction& i) { seen << i.param; });
        return seen;
    }

private:
    std::map<QString, QStringList> m_seen;
};

}  // namespace tw::test
