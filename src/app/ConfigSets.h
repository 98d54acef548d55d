#pragma once
// Named configuration sets (SSET, GSET), which the main window runs for the instructions.

#include <QString>

namespace tw {

class App;

// Saves every object's value, the add-in properties marked for keeping and eight plot settings
// under the program file's name, section `name`.
void saveConfig(App& app, QString& name);
// Queues the instructions that restore set `name`: the objects' lines in front of the receive
// buffer, the text objects' code and the plot settings' lines at its end. Failures are not
// trapped: they reach the caller.
void getCOnfig(App& app, QString& name);

}  // namespace tw
