#pragma once
// The faces that the tests' font configuration (tests/support/fonts.conf, set by ctest) gives for
// the font names the program draws with. A test that compares pixels checks them first, so that a
// machine without that configuration fails with a message that says so, not a digest mismatch.

#include <QFont>
#include <QString>
#include <vector>

namespace tw::test {

struct ConfiguredFace {
    QString name;     // as the program asks for it; empty: the desktop's default font, which objects keep
    bool bold;
    QString family;   // the face the configuration gives
    QString package;  // the Debian package that brings it
};

const std::vector<ConfiguredFace>& configuredFaces();

// The font the program gets for a configured face's name.
QFont requestedFont(const ConfiguredFace& face);

// Empty when `f` is drawn with `family`; otherwise what it is drawn with and how to get the
// configuration.
QString faceFault(const QFont& f, const QString& family, const QString& package);

// Every configured face checked: empty when all are drawn as configured.
QString fontSetupFault();

}  // namespace tw::test
