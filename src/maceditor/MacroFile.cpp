#include "maceditor/MacroFile.h"

#include "core/TextNum.h"

namespace tw {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEndMac = QStringLiteral("ENDMAC");

// Control characters (codes below 14: TAB, LF, CR among them) dropped from the front.
void stripFront(QString& w)
{
    qsizetype n = 0;
    while (n < w.size() && w.at(n).unicode() < 14)
        ++n;
    w.remove(0, n);
}

// The text between `label` (found at the 1-based position p) and the first "ENDMAC" after it;
// every occurrence of label, text and "ENDMAC" is then cut out of `work`. nullopt when no
// "ENDMAC" follows.
std::optional<QString> takeSection(const QString& from, int p, const QString& label, QString& work)
{
    const int e = instrCI(from, kEndMac, p);
    if (e == 0)
        return std::nullopt;
    const int len = int(label.size());
    const QString body = mid(from, p + len, e - p - len);
    work = replacedCI(work, label + body + kEndMac, {});
    return body;
}

}  // namespace

QString macroFileText(const MacroPages& pages)
{
    QString out = pages.header + kCrLf;
    for (size_t i = 0; i < kMacroSections.size(); ++i) {
        const QString& body = pages.sections.at(i);
        if (body.isEmpty())
            continue;
        out += QLatin1String(kMacroSections.at(i).label) + kCrLf + body + kCrLf + kEndMac + kCrLf + kCrLf;
    }
    return out + pages.user + kCrLf + kCrLf;
}

std::optional<MacroRead> readMacroText(const QString& text)
{
    MacroRead r;
    MacroPages& pages = r.pages;
    QString t = text;
    QString w = text;
    // No more than one empty line in a row.
    const QString three = kCrLf + kCrLf + kCrLf;
    const QString two = kCrLf + kCrLf;
    while (!t.isEmpty() && t.contains(three))
        t.replace(three, two);
    stripFront(w);

    // INIT decides the header: what stands before it.
    const QString init = QLatin1String(kMacroSections.at(0).label);
    if (const int p = instrCI(t, init); p > 0) {
        pages.header = trim(left(t, p - 1));
        w = right(t, int(t.size() - pages.header.size()));
        const std::optional<QString> body = takeSection(t, p, init, w);
        if (!body)
            return std::nullopt;
        pages.sections[0] = *body;
    }
    stripFront(w);

    // The other routines in reading order (indices in file order); the first label in the
    // work text wins, wherever it stands.
    for (const size_t i : {3, 4, 6, 7, 5, 2, 1}) {
        const QString label = QLatin1String(kMacroSections.at(i).label);
        const int p = instrCI(w, label);
        if (p == 0)
            continue;
        const QString from = w;
        const std::optional<QString> body = takeSection(from, p, label, w);
        if (!body)
            return std::nullopt;
        pages.sections.at(i) = *body;
    }
    stripFront(w);
    pages.user = w;

    // The option boxes the INIT and OBJECTS texts imply, in the order they are set.
    const QString& initText = pages.sections[0];
    auto box = [&](const char* name, bool on) {
        r.options.emplace_back(QLatin1String(name), on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    auto found = [&](const char* what) { return containsCI(initText, QString::fromLatin1(what)); };
    box("chkUseA", found("!USEA"));
    box("chkUseM", found("!USEM"));
    box("chkConnect", found("!PLOT"));
    box("chkNPSU", found("!NPSU"));
    box("chkNEWP", found("!NEWP"));
    box("chkPaging", found("@VPG1"));
    box("chkPort", found("!PORT"));
    box("chkButtons", found("!BUTC"));
    // The settings text writes "!INTT" with two blanks before the number, which is where the
    // reading starts.
    QString interval = QStringLiteral("10");
    if (found("!INTT"))
        interval = numText(val(mid(initText, instrCI(initText, u"INTT") + 6)));
    r.options.emplace_back(QStringLiteral("txtTmrInterval"), interval);
    box("chkTmrEnable", found("!USET"));
    box("chkButtons", found("BUTC"));
    box("chkAPER", containsCI(pages.sections[1], u"!APER"));
    return r;
}

}  // namespace tw
