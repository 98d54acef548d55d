#pragma once
// For tests of the rule in RegularFile.h: a call made in openRegularFile between the look at the
// name and its open, where a test puts something else under the name, as another process could.
// Unset in the program.

#include <QString>
#include <functional>

namespace tw {

void setBetweenLookAndOpen(std::function<void(const QString& nativePath)> call);

}  // namespace tw
