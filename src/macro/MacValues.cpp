// The macro-value lookup: its frame (the pointer, the named-value table, the stages for
// unmatched names, the logic table, numeric normalisation) and the values of program state.
// The plot's values are in PlotValues.cpp.

#include "macro/MacValues.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/SettingsStore.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Version.h"
#include "core/LineState.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "link/SerialLink.h"
#include "link/Options.h"
#include "macro/MacroEngine.h"

#include <QRandomGenerator>

namespace tw {

namespace {

constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';

// ---- Paths ------------------------------------------------------------------------------------
// The program keeps Windows-form names ("\") beside names of this system ("/"); the path
// values compare the two separators alike and hand back names that the path module opens.

QString slashed(QString s)
{
    s.replace(u'\\', u'/');
    return s;
}

// The text after the last separator; the whole name when it has none.
QString lastPart(const QString& name)
{
    const qsizetype i = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.mid(i + 1);
}

QString removeAll(QString s, const QString& part) { return replaced(std::move(s), part, {}); }

QString programFolder(MacValues& m) { return m.app().paths().programDir(); }  // ends with "/"
QString currentMacroFile(MacValues& m) { return m.app().shell().CommonDialog2.FileName; }

QString appPath(MacValues& m) { return programFolder(m).chopped(1); }
QString aPath(MacValues& m) { return programFolder(m); }
QString dPath(MacValues& m) { return programFolder(m) + QStringLiteral("data/"); }
QString mPath(MacValues& m) { return programFolder(m) + QStringLiteral("media/"); }
QString docPath(MacValues& m) { return m.app().state().DocPath; }

// The folder of the current macro file: the name without every occurrence of its last part.
QString macroFolder(MacValues& m)
{
    const QString file = currentMacroFile(m);
    return replacedCI(file, lastPart(file), {});
}

// The folder of the default macro file, upper-cased: its full name without the name at its
// end (only there: a folder's name may hold the same letters, as "MACRO" holds "R").
QString defaultMacroFolder(MacValues& m)
{
    const QString mac = m.app().state().StartUpMac;
    const QString full = Paths::inFolder(programFolder(m) + QStringLiteral("macro/"), mac);
    return ucase(full.chopped(lastPart(mac).size()));
}

// The current macro file, upper-cased, named without folder when it lies in the macro folder.
QString macroName(MacValues& m)
{
    const QString folder = ucase(slashed(programFolder(m) + QStringLiteral("MACRO/")));
    return removeAll(ucase(slashed(currentMacroFile(m))), folder);
}

QString lang(MacValues& m)
{
    const QString key = QStringLiteral("Lang");
    const QString stored = m.app().settings().get(QStringLiteral("Settings"), key, QStringLiteral("EN"));
    return storedData(m.app(), QStringLiteral("frmmain.MacValues"), key, stored);
}

QString version(MacValues&) { return versionValue(kVersionMajor, kVersionMinor, kVersionRevision); }

// ---- Device link and interpreter ---------------------------------------------------------------

// The serial ports this system has, as the link lists them (no port is opened).
QString ports(MacValues& m) { return m.app().link().serial().GetPortsList(); }

QString onOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString holding(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

QString grab(MacValues& m) { return m.hooks.grabText ? m.hooks.grabText() : QString(); }
QString cd(MacValues& m) { return holding(m.app().deviceComm().CDHolding()); }
QString dsr(MacValues& m) { return holding(m.app().deviceComm().DSRHolding()); }
QString cts(MacValues& m) { return holding(m.app().deviceComm().CTSHolding()); }
QString rts(MacValues& m) { return onOff(m.app().deviceComm().RTSEnable()); }
QString dtr(MacValues& m) { return onOff(m.app().deviceComm().DTREnable()); }
QString message(MacValues& m) { return m.app().lineState().lastMessage; }
QString pointer(MacValues& m) { return m.pointerText(); }
QString queue(MacValues& m) { return QString::number(m.app().rawdatain().length()); }
QString obj(MacValues& m) { return m.hooks.objCurName ? m.hooks.objCurName() : QString(); }
QString title(MacValues& m) { return m.app().state().PlotTitle; }
QString status(MacValues& m) { return m.app().shell().userStatus(); }
QString snap(MacValues& m) { return m.hooks.lastSnapPath ? m.hooks.lastSnapPath() : QString(); }
QString snapName(MacValues& m)
{
    QString s = trim(m.hooks.lastSnapName ? m.hooks.lastSnapName() : QString());
    s.remove(u'"');
    return s;
}

// ---- Log files ------------------------------------------------------------------------------

QString dataLogName(MacValues& m) { return trim(m.app().optionValues().text(Options::Text::DataFileName)); }
QString dataLogNameClosed(MacValues& m)
{
    // The log is closed first, so that a macro can copy or send the file it names.
    const auto& close = m.app().shell().hooks.CloseDatFile;
    if (close)
        close();
    return dataLogName(m);
}
QString msgLogName(MacValues& m) { return m.app().optionValues().text(Options::Text::MessageFileName); }

// ---- Constants, random numbers and the clock ---------------------------------------------------

QString pi(MacValues&) { return QStringLiteral("3.14159265358979"); }
QString cr(MacValues&) { return QString(kCR); }
// The program's generator, seeded once: two draws in the same clock tick differ.
QString rnd(MacValues&) { return QString::number(QRandomGenerator::global()->bounded(100)); }

QDateTime now(MacValues& m) { return m.app().clock().now(); }
QString rtime(MacValues& m) { return longTime(now(m).time()); }
QString date(MacValues& m) { return formatDateTime(now(m), u"MM/DD/YY"); }
QString year(MacValues& m) { return formatDateTime(now(m), u"YY"); }
QString month(MacValues& m) { return formatDateTime(now(m), u"mm"); }
QString day(MacValues& m) { return formatDateTime(now(m), u"DD"); }
QString hour(MacValues& m) { return formatDateTime(now(m), u"hh"); }
QString minute(MacValues& m) { return formatDateTime(now(m), u"hh:mm").mid(3, 2); }
QString second(MacValues& m) { return formatDateTime(now(m), u"ss"); }

// ---- Colours ------------------------------------------------------------------------------------

template <int Index>
QString colour(MacValues&)
{
    return QString::number(Index);
}

const NamedValueTable& namedValues()
{
    static const NamedValueTable table = [] {
        NamedValueTable t;
        auto add = [&t](const char* name, QString (*read)(MacValues&), bool early = false) {
            t.insert(QLatin1String(name), NamedValue{read, early});
        };
        add("DOCPATH", docPath);
        add("APPPATH", appPath);
        add("PORTS", ports);
        add("LANG", lang);
        add("GRAB", grab);
        add("CD", cd);
        add("DSR", dsr);
        add("CTS", cts);
        add("RTS", rts);
        add("DTR", dtr);
        add("MESSAGE", message);
        add("PNTR", pointer);
        add("BLACK", colour<0>);
        add("D_BLUE", colour<1>);
        add("D_GREEN", colour<2>);
        add("TEAL", colour<3>);
        add("BROWN", colour<4>);
        add("D_VOLIET", colour<5>);
        add("PURPLE", colour<5>);
        add("D_YELLOW", colour<6>);
        add("ORANGE", colour<6>);
        add("OLIVE", colour<6>);
        add("GREY", colour<7>);
        add("D_GREY", colour<8>);
        add("BLUE", colour<9>);
        add("GREEN", colour<10>);
        add("AQUA", colour<11>);
        add("RED", colour<12>);
        add("VIOLET", colour<13>);
        add("MAGENTA", colour<13>);
        add("YELLOW", colour<14>);
        add("WHITE", colour<15>);
        add("NAMD", dataLogNameClosed);
        add("DATALOG", dataLogName);
        add("NAMM", msgLogName);
        add("MSGLOG", msgLogName);
        add("VER", version);
        add("OBJ", obj);
        add("PI", pi);
        add("ME", macroName);
        add("FPATH", defaultMacroFolder);
        add("DPATH", dPath);
        add("MPATH", mPath);
        add("APATH", aPath);
        add("PATH", macroFolder);
        add("CR", cr, true);
        add("RND", rnd);
        add("RTIME", rtime, true);
        add("DATE", date, true);
        add("YY", year, true);
        add("MO", month, true);
        add("DD", day, true);
        add("HH", hour, true);
        add("MM", minute, true);
        add("SS", second, true);
        add("QUEUE", queue);
        add("TITLE", title);
        add("SNAP", snap);
        add("SNAPNAME", snapName);
        add("STATUS", status);
        addPlotValues(t);
        return t;
    }();
    return table;
}

// NOT, AND, OR and XOR of single bits, written as a name.
const QHash<QString, int>& logicTable()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("0'"), 1},  {QStringLiteral("1'"), 0},  {QStringLiteral("0*0"), 0},
        {QStringLiteral("0*1"), 0}, {QStringLiteral("1*0"), 0}, {QStringLiteral("1*1"), 1},
        {QStringLiteral("0+0"), 0}, {QStringLiteral("0+1"), 1}, {QStringLiteral("1+0"), 1},
        {QStringLiteral("1+1"), 1}, {QStringLiteral("0^0"), 0}, {QStringLiteral("0^1"), 1},
        {QStringLiteral("1^0"), 1}, {QStringLiteral("1^1"), 0}};
    return table;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A value that is one number comes back trimmed, a decimal comma turned into a point; any
// other value (a list of numbers such as "0,0,20,20" or " 1, 3," among them) is unchanged.
QString normalised(const QString& v)
{
    if (isNumeric(v))
        return trim(v);
    const qsizetype c = v.indexOf(u',');
    if (c <= 0 || c + 1 >= v.size() || v.indexOf(u',', c + 1) >= 0 || !isDigit(v.at(c - 1)) || !isDigit(v.at(c + 1)))
        return v;
    QString t = v;
    t[c] = u'.';
    return isNumeric(t) ? trim(t) : v;
}

}  // namespace

MacValues::MacValues(EngineContext& app) : m_app(app) {}

QString MacValues::pointerText() const
{
    const std::optional<double> p = toNumber(m_app.macro().vars().MacPointer);
    if (!p)
        throw RunError(RunError::TypeMismatch);
    return numText(*p);
}

QString MacValues::lookup(QString& name)
{
    m_app.state().ErrContext = QStringLiteral("Error returning macro value ") + name;
    if (name.contains(u'&'))
        name.replace(u'&', pointerText());
    const QString upper = ucase(name);

    QString value;
    const auto named = namedValues().constFind(upper);
    if (named != namedValues().constEnd()) {
        value = named->read(*this);
        if (named->earlyExit)
            return value;
    } else {
        value = name;
        // Until the split-fields stage has run a failure ends the lookup; from then on each
        // failing step is written to the error log and the lookup goes on.
        bool trapping = false;
        auto step = [&](const std::function<void()>& body) {
            if (trapping)
                trapped(m_app, QStringLiteral("frmmain.MacValues"), body);
            else
                body();
        };

        if (name.contains(QLatin1String("DATAVAL"))) {
            name = trim(name);
            const int n = name.isEmpty() ? 0 : int(val(QStringView(name).right(1)));
            value = hooks.userField ? hooks.userField(n) : QStringLiteral("0");
        }
        if (name.startsWith(QLatin1String("BIT")))
            return digitalBitValue(m_app, name);
        if (name.startsWith(QLatin1String("AIN")))
            channelStatValue(m_app, name, value);
        if (name.startsWith(QLatin1String("PARSE")) && name.size() < 8) {
            value = QStringLiteral("?");
            trapping = true;
            step([&] {
                const QStringList& fields = m_app.lineState().SplitFields;
                const double n = roundHalfEven(val(QStringView(name).mid(5)));
                if (n < 0 || n >= fields.size())
                    throw RunError(RunError::SubscriptOutOfRange);
                value = fields.at(qsizetype(n));
            });
        }
        if (hooks.objectAreaValue && upper.contains(QLatin1String("OBACK.")))
            step([&] { hooks.objectAreaValue(upper, value); });
        if (upper.contains(QLatin1String("GREG;"))) {
            step([&] {
                FieldSplitter& f = m_app.fields();
                f.ParseDataC(name);
                f.ParsedFields[1] = trim(f.ParsedFields[1]);
                value = storedData(m_app, QStringLiteral("frmmain.MacValues"), f.ParsedFields[1],
                                   m_app.settings().get(QStringLiteral("User"), f.ParsedFields[1], f.ParsedFields[2]));
            });
        }
        if (hooks.objectValue)
            step([&] { hooks.objectValue(name, value); });
        value.remove(kCR);
        value.remove(kLF);
    }

    name = trim(name);
    if (name.size() <= 3) {
        const auto logic = logicTable().constFind(ucase(name));
        if (logic != logicTable().constEnd())
            value = QString::number(*logic);
    }
    return normalised(value);
}

QStringList namedValueNames()
{
    QStringList names = namedValues().keys();
    names.sort();
    return names;
}

}  // namespace tw
