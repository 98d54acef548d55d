#pragma once
// Sounds of the program. For now the system beep; every beep is counted, so that a test can
// tell how often the program beeped without hearing it.

namespace tw {

class Sound {
public:
    // One system beep.
    void beep();
    int beeps() const { return m_beeps; }

private:
    int m_beeps = 0;
};

}  // namespace tw
