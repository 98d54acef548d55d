#include "macro/Expansion.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/Paths.h"
#include "core/RegularFile.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "link/Options.h"
#include "macro/BracketText.h"
#include "macro/MacMath.h"
#include "macro/MacroEngine.h"

#include <QFile>
#include <bitset>
#include <cmath>
#include <functional>

namespace tw {

namespace {

const QString kProcName = QStringLiteral("frmmain.replaceData");

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Values that lead back to each other would rescan a line for ever, or grow it without end:
// past these limits the expansion gives up and reports the line.
constexpr int kMaxRescans = 1000;
constexpr qsizetype kMaxExpandedLength = 65536;

// The ASCII characters a text may hold (any character past ASCII counts as every such one).
// It lets a line that cannot hold a token, a reference or a name skip the stage at once.
class CharMask {
public:
    explicit CharMask(QStringView s) { add(s); }
    void add(QStringView s)
    {
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 64)
                m_lo |= quint64(1) << u;
            else if (u < 128)
                m_hi |= quint64(1) << (u - 64);
            else
                m_wide = true;
        }
    }
    bool has(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u < 64)
            return m_lo & (quint64(1) << u);
        if (u < 128)
            return m_hi & (quint64(1) << (u - 64));
        return m_wide;
    }
    bool hasEither(QChar a, QChar b) const { return has(a) || has(b); }

private:
    quint64 m_lo = 0, m_hi = 0;
    bool m_wide = false;
};

// A "!MATH" line can only be one that holds "!" and the letters of "MATH": the evaluator's own
// normalisation never creates a letter.
bool mathMayAct(const CharMask& m)
{
    return m.has(u'!') && m.hasEither(u'M', u'm') && m.hasEither(u'A', u'a') && m.hasEither(u'T', u't') &&
           m.hasEither(u'H', u'h');
}

bool nameMayOccur(const MacroVars& v, const CharMask& m)
{
    const int count = std::min(v.MacVarCount, MacroVars::kNameCount);
    for (int i = 0; i < count; ++i) {
        const QString& name = v.MacVarNames[size_t(i)];
        if (!name.isEmpty() && m.has(name.at(0)))
            return true;
    }
    return false;
}

bool onSkipList(QStringView line)
{
    for (const char16_t* s : {u"BUTC", u"ADDQ", u"IFTH", u"LOGR", u"MREQ", u"IFXY", u"FORP", u"(CR)'!RAW!", u".UPDATE"})
        if (containsCI(line, s))
            return true;
    return containsCI(line, u"POBJ") &&
           (containsCI(line, u".C=") || containsCI(line, u".CODE") || containsCI(line, u".U="));
}

// The lines of a text file: CR LF, a lone CR and a lone LF each end a line (the bytes are
// single-byte characters). Reading stops once `wanted` lines are in (-1: all of them). A file
// larger than `fileBound` (-1: a file of any size, read line by line), or with a line longer than
// `lineBound`, is told and not read.
QStringList readLines(EngineContext& app, const QString& path, qint64 fileBound, qint64 lineBound,
                      qsizetype wanted = -1)
{
    QFile f;
    if (openRegularFile(path, f) != FileFault::None)
        throw RunError(RunError::FileNotFound);
    if (fileBound >= 0 && f.size() > fileBound) {
        tellTooLarge(app, kProcName, path, fileBound);
        throw RunError(RunError::FileNotFound);
    }
    QStringList lines;
    while ((wanted < 0 || lines.size() < wanted) && !f.atEnd()) {
        const std::optional<QByteArray> chunk = readBoundedLine(f, lineBound);
        if (!chunk) {
            tellTooLarge(app, kProcName, path, lineBound, true);
            throw RunError(RunError::FileNotFound);
        }
        for (const QByteArray& piece : chunk->split('\r'))
            lines << fromBytes(piece);
    }
    return lines;
}

// "(L#F)": field F (from 0) of line L (from 0) of the data log. The log is closed first, so
// that everything written so far is in the file.
QString dataLogField(EngineContext& app, const QString& name)
{
    const qsizetype hash = name.indexOf(u'#');
    const auto lineNo = toNumber(QStringView(name).left(hash));
    const QString fieldText = name.mid(hash + 1);
    if (const auto& close = app.shell().hooks.CloseDatFile)
        close();
    const QString logName = app.optionValues().text(Options::Text::DataFileName);
    const QString path =
        app.paths().toNative(Paths::isFullPath(logName) ? logName : Paths::join(app.state().DocPath, logName));
    if (QFile probe; openRegularFile(path, probe) != FileFault::None)
        throw RunError(RunError::FileNotFound);
    if (!lineNo)
        throw RunError(RunError::TypeMismatch);
    // Lines 0 to L are read; line L holds the field.
    const double l = std::floor(*lineNo);
    if (l > 1e9)
        throw RunError(RunError::InputPastEndOfFile);
    const qsizetype count = l < 0 ? 0 : qsizetype(l) + 1;
    const QStringList lines = readLines(app, path, -1, FileBound::kLogRecord, count);
    if (lines.size() < count)
        throw RunError(RunError::InputPastEndOfFile);
    // A record that holds a lone CR ends a line there and reads in as two: line L is the
    // L+1st line read, whatever the read of its record brought in after it.
    FieldSplitter& fields = app.fields();
    fields.ParseData(count > 0 ? lines.at(count - 1) : QString());
    const auto f = toNumber(fieldText);
    if (!f)
        throw RunError(RunError::TypeMismatch);
    const auto index = clng(*f);
    if (!index)
        throw RunError(RunError::Overflow);
    if (*index < 0 || *index >= fields.ParsedFields.size())
        throw RunError(RunError::SubscriptOutOfRange);
    return fields.ParsedFields.at(*index);
}

// One column of a table entry: its TAB characters and CR LF pairs deleted, blanks trimmed.
QString tableColumn(QString c)
{
    c.remove(u'\t');
    c.remove(QStringLiteral("\r\n"));
    return trim(c);
}

// "(list::key)": the other column of the first entry of a list named `list` that matches the
// key; a later list of the same name with a match decides. `value` is kept when none matches.
// An entry line without a TAB is a failing step of its own: it is written to the error log and
// matches nothing.
void tableLookup(EngineContext& app, const QString& list, const QString& key, QString& value)
{
    const QString file = app.macro().lookupTableFile();
    app.shell().cmdLookup.FileName = file;
    const QStringList lines = readLines(app, app.paths().toNative(file), FileBound::kMacroFile, FileBound::kMacroFile);
    const QString header = ucase(list) + u':';
    const QString bareKey = trim(key);
    bool inList = false;
    for (const QString& line : lines) {
        if (!inList) {
            inList = ucase(ltrim(line)) == header;
            continue;
        }
        if (equalsCI(trim(line), u"ENDLIST")) {
            inList = false;
            continue;
        }
        trapped(app, kProcName, [&] {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab < 0)
                throw RunError(RunError::InvalidCall);
            const QString first = tableColumn(line.left(tab));
            const QString second = tableColumn(line.mid(tab + 1));
            if (equalsCI(first, bareKey)) {
                value = second;
                inList = false;
            } else if (equalsCI(second, key)) {
                value = first;
                inList = false;
            }
        });
    }
}

// The "%m" references, 99 down to 0: every "%m" & k replaced by the trimmed value of slot k
// ("%m100" is "%m10" and "0"). Only the indexes that occur are replaced, and the occurrences
// are taken again after each replacement, so a value that holds (or completes) a reference
// with a lower index is replaced in turn exactly as a pass over all hundred indexes would.
QString substituteReferences(const MacroVars& v, QString text)
{
    std::bitset<100> present;
    auto scan = [&] {
        present.reset();
        const qsizetype n = text.size();
        for (qsizetype p = text.indexOf(QLatin1String("%m")); p >= 0; p = text.indexOf(QLatin1String("%m"), p + 1)) {
            if (p + 2 >= n || !isAsciiDigit(text.at(p + 2)))
                continue;
            const int d1 = text.at(p + 2).unicode() - u'0';
            present.set(size_t(d1));
            if (d1 != 0 && p + 3 < n && isAsciiDigit(text.at(p + 3)))
                present.set(size_t(d1 * 10 + (text.at(p + 3).unicode() - u'0')));
        }
    };
    scan();
    for (int k = 99; k >= 0 && present.any(); --k) {
        if (!present.test(size_t(k)))
            continue;
        text = replaced(text, QString(QStringLiteral("%m") + QString::number(k)), trim(v.MacVars[size_t(k)]));
        scan();
    }
    return text;
}

}  // namespace

QString replacedata(EngineContext& app, const QString& line, int mode)
{
    ProgramState& st = app.state();
    if (st.TraceOn)
        app.errors().DebugTrace(QStringLiteral("** frmMain.replacedata   "));
    MacroEngine& macro = app.macro();
    const MacroVars& vars = macro.vars();

    // One scan decides whether any stage can change the line.
    CharMask mask(line);
    // (Only the stages of tokens, names and brackets can create a "%m" the line lacks.)
    const bool references = mask.has(u'%') && line.contains(QLatin1String("%m"));
    if (!mask.has(u'(') && !mask.has(u'[') && !references && !mathMayAct(mask) && !nameMayOccur(vars, mask))
        return line;
    if (mode != -1 && onSkipList(line))
        return line;

    // From the first table lookup on, a failing step is written to the error log and the
    // expansion goes on with the next step; before it, a failure leaves the call.
    bool resume = false;
    auto step = [&](const std::function<void()>& body) {
        if (resume)
            trapped(app, kProcName, body);
        else
            body();
    };

    // Bracketed tokens, from the last "(": each token's value replaces the bracketed text
    // everywhere, and the scan starts again from the new end until nothing changes. Nothing
    // after the cursor holds a "(", so the last "(" of the text is the last one before it.
    QString text = line;
    if (mask.has(u'(')) {
        BracketText w(u'(', u')');
        w.reset(line, line.lastIndexOf(u'(') + 1);
        int rescans = 0;
        for (;;) {
            while (w.cursor() > 0 && w.before() != u'(')
                w.stepLeft();
            if (w.cursor() == 0)
                break;
            const qsizetype close = w.closeAfter();
            if (close < 0)
                break;
            QString name = w.after(close);
            const QString bracketed = u'(' + name + u')';
            QString value = name;
            step([&] { value = macro.macValues(name); });
            if (name.indexOf(u'#') >= 1 && value == name)
                step([&] { value = dataLogField(app, name); });
            if (name.contains(QLatin1String("::")) && value == name) {
                resume = true;
                step([&] {
                    const qsizetype sep = name.indexOf(QLatin1String("::"));
                    const QString key = name.mid(sep + 2);
                    if (!trim(key).isEmpty())
                        tableLookup(app, name.left(sep), key, value);
                });
            }
            // The bracketed text holds no bracket inside: the pair at the cursor reads it.
            const qsizetype occurrences = w.occurrences(bracketed);
            const qsizetype grows = value.size() - bracketed.size();
            if (grows > 0 && w.size() + grows * occurrences > kMaxExpandedLength)
                rescans = kMaxRescans;
            else {
                // A value that differs from the bracketed text changes the line.
                if (value == bracketed)
                    break;
                w.replaceEvery(close, bracketed, occurrences, value, BracketText::Cursor::AfterValue);
                ++rescans;
            }
            if (rescans >= kMaxRescans) {
                QString shown = line;
                while (shown.endsWith(u'\r') || shown.endsWith(u'\n'))
                    shown.chop(1);
                st.ErrContext = QStringLiteral("Expansion loop -- ") + shown;
                throw RunError(RunError::Overflow);
            }
        }
        text = w.text();
        mask = CharMask(text);
    }

    // Variable names become their "%m" references.
    if (nameMayOccur(vars, mask))
        step([&] { text = macro.replaceNames(text); });

    // "%m&" is the reference the pointer names.
    if (text.contains(QLatin1String("%m&")))
        step([&] {
            const auto pointer = toNumber(vars.MacPointer);
            if (!pointer)
                throw RunError(RunError::TypeMismatch);
            text = replaced(text, u"%m&", QString(QStringLiteral("%m") + numText(*pointer)));
        });

    // Bracket arithmetic, then the line's own "!MATH" evaluation (it stores, the text stays).
    if (text.contains(u'['))
        step([&] { text = macMathIn(app, text); });
    if (mathMayAct(CharMask(text)))
        step([&] { macMath(app, text); });

    if (text.contains(QLatin1String("%m")))
        step([&] { text = substituteReferences(vars, text); });
    return text;
}

}  // namespace tw
