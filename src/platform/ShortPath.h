#pragma once
// The short form of a file's folder. This system keeps no separate short names, so it is the
// folder the file lies in.

#include <QString>

namespace tw {

// The folder of the existing file `nativeFile` with a trailing "/"; empty when the file does
// not exist (there is then no short form to give).
QString shortFolder(const QString& nativeFile);

}  // namespace tw
