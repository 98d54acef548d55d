#pragma once
// The program's one version number. The splash and about windows show it, the macro value
// "VER" reads it, and the build's project version is taken from these three lines.

#include <QString>

namespace tw {

constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 1;

// The version as the macro value "VER" gives it: the major version, ".", then the minor
// version and the revision written one after the other (3.0.12 gives "3.012").
inline QString versionValue(int major, int minor, int revision)
{
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(revision);
}

}  // namespace tw
