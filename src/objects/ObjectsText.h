#pragma once
// The objects text `BuildObj`: the plot objects as instruction lines that, run again, clear the
// object area and recreate every object, the background, the special codes and the timers.
// Plot files carry it (when the whole form is saved) and the macro editor puts it into a
// macro's objects section. And the other way: which object lines a plot file may run.

#include <QString>

namespace tw {

class Objects;

// The objects text. `Saving` (the text goes into a plot file) adds the add-ins' saved data;
// the program's `Saving` flag leaves the timer sections out. A failing step writes one
// "frmmain.BuildObj" line to the error log and adds nothing; building goes on.
QString BuildObj(Objects& objects, bool Saving);

// Whether an object line read from a plot file ("!POBJ …", "@POBJ …", "!O …") may run: the
// forms the objects text writes. Whole-line CLEAR; creation of any kind and of add-ins; the
// sub-commands CODE, UPDATE, VISIBLE, TIP, FONT, SET, CLEAR and ADD; names no sub-command
// takes (add-in properties, ".Load="). Other sub-commands, the timer objects and the
// whole-line UPDATE, LOCK and UNLOCK are refused.
bool objectLineAllowed(const Objects& objects, const QString& line);

}  // namespace tw
