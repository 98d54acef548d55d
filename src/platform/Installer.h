#pragma once
// Starting an installer program that comes with an edition: started on its own, without a
// shell and without waiting for it.

#include <QString>

namespace tw {

// Starts `program` (a full path of this system) with no arguments, its own folder as working
// folder. False when it could not be started (a missing file, no permission to run it).
bool startInstaller(const QString& program);

}  // namespace tw
