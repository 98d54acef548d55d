/*
 * Lists the font names with the family each must resolve to, and checks what Qt makes of them.
 * fontSetupFault passes each row through requestedFont to faceFault and stops at the first
 * mismatch, so its message speaks of one face even when several are wrong.
 */
#include "Fonts.h"

#include "app/WindowFace.h"

#include <QFontInfo>

namespace tw::test {

const std::vector<ConfiguredFace>& configuredFaces()
{
    static const std::vector<ConfiguredFace> faces = {
        // Grid and axis labels, the canvas's text ("arial", bold for the grid), request dialogs.
        {QStringLiteral("arial"), true, QStringLiteral("Liberation Sans"), QStringLiteral("fonts-liberation2")},
        {QStringLiteral("Arial"), false, QStringLiteral("Liberation Sans"), QStringLiteral("fonts-liberation2")},
        // The default font of objects, and faces devices name in "!FONT" and object fonts.
        {QStringLiteral("MS Sans Serif"), false, QStringLiteral("Liberation Sans"), QStringLiteral("fonts-liberation2")},
        {QStringLiteral("Courier New"), false, QStringLiteral("Liberation Mono"), QStringLiteral("fonts-liberation2")},
        {QStringLiteral("Times New Roman"), false, QStringLiteral("Liberation Serif"), QStringLiteral("fonts-liberation2")},
        // The windows' captions.
        {QStringLiteral("Liberation Sans"), false, QStringLiteral("Liberation Sans"), QStringLiteral("fonts-liberation2")},
        // The splash, and the desktop's default font, which plot objects keep.
        {QStringLiteral("DejaVu Sans"), true, QStringLiteral("DejaVu Sans"), QStringLiteral("fonts-dejavu-core")},
        {QString(), false, QStringLiteral("DejaVu Sans"), QStringLiteral("fonts-dejavu-core")},
    };
    return faces;
}

QFont requestedFont(const ConfiguredFace& face)
{
    // Bold is set afterwards in both cases, so the row's flag overrides the weight the desktop's
    // font came with.
    QFont f = face.name.isEmpty() ? desktopFace() : QFont(face.name);
    f.setBold(face.bold);
    return f;
}

// QFontInfo tells the family that was matched, while QFont::family() repeats the one requested, so
// the first is compared and the message shows both. The comparison is exact, letter case included.
QString faceFault(const QFont& f, const QString& family, const QString& package)
{
    const QString got = QFontInfo(f).family();
    if (got == family)
        return {};
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so the
    // message calls both "not set".
    const QByteArray conf = qgetenv("FONTCONFIG_FILE");
    // One arg() call with all the texts fills the places in a single pass, so a "%1" inside a font
    // name or path is not replaced in its turn.
    return QStringLiteral("font \"%1\"%2 is drawn with \"%3\", not with \"%4\" as the tests' font configuration "
                          "gives: run the tests through ctest (./test.sh, or ctest in the build folder), which "
                          "sets FONTCONFIG_FILE to tests/support/fonts.conf (here it is %5), after "
                          "tools/prepare.sh has installed %6")
        .arg(f.family(), f.bold() ? QStringLiteral(" (bold)") : QString(), got, family,
             conf.isEmpty() ? QStringLiteral("not set") : QLatin1Char('"') + QString::fromLocal8Bit(conf) + u'"',
             package);
}

QString fontSetupFault()
{
    for (const ConfiguredFace& face : configuredFaces()) {
        const QString fault = faceFault(requestedFont(face), face.family, face.package);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

}  // namespace tw::test
