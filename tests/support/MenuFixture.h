#pragma once
// Helpers for tests of menu commands: the input box answered and its questions recorded, and a
// mark on plot page 0 that only a redraw (which clears the page) takes away.

#include "TestApp.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"

#include <QStringList>

namespace tw::test {

struct InputBoxAnswers {
    QStringList asked;  // prompt, default text and title of every box shown
    QString answer;     // the answer every box gets; empty: Cancel
    explicit InputBoxAnswers(TestApp& t)
    {
        t->dialogs().setTitledAnswerer([this](const QString& p, const QString& d, const QString& title) {
            asked << p << d << title;
            return answer;
        });
    }
};

inline void markPage0(Plot& p) { p.PicData->pset(5, 100, 0x0000FF); }
inline bool page0Marked(Plot& p) { return p.PicData->point(5, 100) == 0x0000FF; }

}  // namespace tw::test
