// `BuildData`: the program's settings as instruction lines that bring a freshly reset program
// back to them. Most lines are written only when their setting differs from its start value.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "link/Options.h"
#include "plot/Plot.h"


namespace tw {

namespace {

// Builds one string of instruction lines joined by CR LF, which BuildData fills from the program
// state, menu ticks, option boxes and macro boxes. Whether row comments are included is fixed when
// the writer is constructed. Macro boxes, data labels and the timer interval come through optional
// hooks, with a fallback for a hook that is not set. A build for saving leaves out the port,
// macro, printing and file lines at the start and the start-up and connect lines at the end; the
// plot settings between them are written in both cases. Order matters, because later instructions
// act on what earlier ones set.
class SettingsWriter {
public:
    explicit SettingsWriter(bool comments) : m_comments(comments) {}

    // The line break goes in front of the text, so the result starts directly with the heading
    // held in m_text and has no break after its last line.
    void line(const QString& text) { m_text += QStringLiteral("\r\n") + text; }
    // A row: its comment (when comments are on), then its line.
    void row(const char* comment, const QString& text)
    {
        if (m_comments && comment)
            line(QLatin1String(comment));
        line(text);
    }
    QString& text() { return m_text; }

private:
    bool m_comments;
    QString m_text = QStringLiteral("'Set as default macro");
};

// Used for numbers whose text must have the form str gives; numText is used where the other form
// is wanted. The two are not interchangeable, as the label comparison in BuildData depends on this
// one.
QString signedForm(double v) { return str(v); }

}  // namespace

// Without the hook each box reads as empty, which BuildData takes as unticked or without text, so
// the lines that depend on it are left out.
QString PlotFiles::macroBox(const QString& box)
{
    return hooks.macroBox ? hooks.macroBox(box) : QString();
}

// Without the hook the value is dropped silently, and a later macroBox call does not see it.
void PlotFiles::setMacroBox(const QString& box, const QString& value)
{
    if (hooks.setMacroBox)
        hooks.setMacroBox(box, value);
}

// Building the text is not a pure read: it can clear chkComments and extend txtDef through
// setMacroBox, and neither is put back at the end. The saving flag is copied once at the start, so
// both blocks that depend on it agree even if a hook changes the state in between.
QString PlotFiles::BuildData()
{
    ProgramState& st = m_app.state();
    Shell& mw = m_app.shell();
    Options& opt = m_app.optionValues();
    using Text = Options::Text;
    using Check = Options::Check;
    Plot& plot = m_app.plot();
    const bool saving = st.Saving;
    auto checked = [&](const char* item) { return mw.isChecked(QLatin1String(item)); };
    // A box counts as ticked on the exact text "1"; an empty text, "0" or "1" with a blank beside
    // it counts as not ticked.
    auto boxOn = [&](const char* box) { return macroBox(QLatin1String(box)) == QLatin1String("1"); };
    // A box holding nothing but blanks counts as empty, so it brings in no macro line.
    auto boxHasText = [&](const char* box) { return !trim(macroBox(QLatin1String(box))).isEmpty(); };
    auto boxValue = [&](Check b) { return double(opt.check(b)); };

    // This must come before the writer is made, because the writer reads the box once in its
    // constructor. Saved text therefore carries no row comments, though the heading line stays.
    if (saving)
        setMacroBox(QStringLiteral("chkComments"), QStringLiteral("0"));
    SettingsWriter w(boxOn("chkComments"));
    w.line(QStringLiteral("!DEFS (ME)"));

    if (!saving) {
        if (boxOn("chkPort")) {
            // The serial form gives nine fields, with the three tick boxes last as numbers. The
            // network form puts the word TCP where the port name would be and ends in a comma,
            // which leaves its fourth field present but empty.
            if (opt.serialChosen())
                w.row("' Port configuration",
                      QStringLiteral("!PORT ") + opt.text(Text::SerialPort) + u',' + opt.text(Text::Baud) + u','
                          + opt.text(Text::Bits) + u',' + opt.text(Text::Parity) + u','
                          + opt.text(Text::StopBits) + u',' + opt.text(Text::QueueSize) + u','
                          + signedForm(boxValue(Check::Dtr)) + u',' + signedForm(boxValue(Check::RtsHandshake)) + u','
                          + signedForm(boxValue(Check::RtsAlwaysOn)));
            else
                // The password stays in the secret store; a text that is stored or shared never
                // carries it.
                w.row("' Port configuration",
                      QStringLiteral("!PORT TCP,") + opt.text(Text::TcpHost) + u',' + opt.text(Text::TcpPort) + u',');
            // Both states are written out, unlike most switches here, so the echo setting does not
            // depend on what the program had before.
            if (opt.check(Check::MicroEcho) == 1)
                w.row("' Micro echos data", QStringLiteral("!ECHO ON"));
            else
                w.row("' Micro does not echo data", QStringLiteral("!ECHO OFF"));
        }
        if (boxOn("chkNEWP")) {
            w.row("' Disable New Plot Macro Startup", QStringLiteral("!RSET"));
            // Switched off ahead of !NEWP so that the new plot made by this text does not start
            // the macro. If mnuNewPStartup is checked or chkNPSU is ticked, an !NPSU ON further
            // down turns it back on.
            w.line(QStringLiteral("!NPSU OFF"));
            w.row("' Start a new plot", QStringLiteral("!NEWP"));
        }
        if (boxHasText("txtObjects"))
            w.line(QStringLiteral("!MACR .OBJECTS"));
        if (boxOn("chkPaging")) {
            w.row("' View Page 1 for page switching", QStringLiteral("@VPG1"));
            const QString def = macroBox(QStringLiteral("txtDef"));
            // The search keeps repeated builds from adding the line again. This step has to
            // precede the txtDef tests below: with paging on and txtDef empty, the box now holds
            // ~CPY0, so !DEFS (ME) and !USED ON are written as well. The search is case-sensitive,
            // so "cpy0" does not count as present.
            if (!def.contains(QLatin1String("CPY0")))
                setMacroBox(QStringLiteral("txtDef"), def + QStringLiteral("\r\n~CPY0\r\n"));
        }
        if (checked("mnuForm"))
            w.row("' Use entire form for saves/printing", QStringLiteral("!FORM ON"));
        if (boxHasText("txtDef") || boxHasText("txtReset") || boxHasText("txtTimer") || boxHasText("txtdblClick"))
            w.row("' Set as default/startup macro", QStringLiteral("!DEFS (ME)"));
        if (st.printSizePercent != 100)
            w.row("' Set size of printed plots", QStringLiteral("!PSIZ ") + numText(st.printSizePercent));
        if (checked("mnuMultiPrint"))
            w.row("' Print multiple plots per page", QStringLiteral("!MPRN ON"));
        if (checked("mnuNewPStartup"))
            w.row("' Run macro on New Plots", QStringLiteral("!NPSU ON"));
        if (boxHasText("txtDef"))
            w.row("' Use default macro", QStringLiteral("!USED ON"));
        if (checked("mnuUseA"))
            w.row("' Use analog data for macro", QStringLiteral("!USEA ON"));
        if (checked("mnuUseMsgs"))
            w.row("' Use messages for macro", QStringLiteral("!USEM ON"));
        if (checked("mnuSpecialParse")) {
            w.row("' Use Special data parsing", QStringLiteral("!PARS ON"));
            w.line(QStringLiteral("!PCHR ") + m_app.fields().ParseChar);
        }
        // This switch starts out on, so the test is reversed and the line is written when the item
        // is unchecked. Time stamping, the date/time suffix and squared digital lines work the
        // same way.
        if (!checked("mnuErrT"))
            w.row("' Disable ASCII err trapping", QStringLiteral("!ERRT OFF"));
        // The hook gives milliseconds and the instruction takes seconds: 30000 is written as 30.
        // The fallback equals the start value, so a missing hook writes no line.
        const double interval = hooks.macroTimerInterval ? hooks.macroTimerInterval() : 10000;
        if (interval != 10000)
            w.row("' Set timer interval (seconds)", QStringLiteral("!INTT ") + signedForm(interval / 1000));
        if (boxHasText("txtTimer"))
            w.row("' Use TIMER macro routine", QStringLiteral("!USET ON"));
        if (boxHasText("txtReset"))
            w.row("' Use RESET Macro routine", QStringLiteral("!USER ON"));
        if (boxHasText("txtdblClick"))
            w.row("' Use DLBCLICK Routine", QStringLiteral("!USEC ON"));
        if (!checked("mnuTimeStamp"))
            w.row("' Disable time stamping", QStringLiteral("!TSMP OFF"));
        // Each start text here must match the option's real start value, or a freshly reset
        // program would write the line needlessly or lose a changed name. The comparison is on
        // exact text, so a quality of "080" is written although it is the same number as "80".
        const struct {
            Text box;
            const char* start;
            const char* comment;
            const char* keyword;
        } names[] = {
            {Text::MessageFileName, "SMsg.txt", "' Message file name", "!NAMM "},
            {Text::DataFileName, "SDat.txt", "' Data File name", "!NAMD "},
            {Text::AutoSaveTitle, "ASave", "' Autosave plot name", "!NAMA "},
            {Text::AutoSnapName, "ASave", "' Autosave snapshot name", "!NAMS "},
            {Text::JpegQuality, "80", "' JPEG Quality", "!JPGQ "},
        };
        for (const auto& n : names)
            if (opt.text(n.box) != QLatin1String(n.start))
                w.row(n.comment, QLatin1String(n.keyword) + opt.text(n.box));
        if (opt.check(Check::AppendDateTime) == 0)
            w.row("' Append date/time off", QStringLiteral("!APDT OFF"));
        // Each row pairs a menu item with the full instruction to write when it is checked. A new
        // on/off setting that starts unchecked needs just one more row.
        const struct {
            const char* item;
            const char* comment;
            const char* text;
        } marks[] = {
            {"mnuSavDat", "' Save data to file", "!SAVD ON"},
            {"mnuSaveMsgs", "' Save messages to file", "!SAVM ON"},
            {"mnuAutoSave", "' Auto save plots", "!ASAV ON"},
            {"mnuAutoSnap", "' Take auto-snapshots", "!ASNP ON"},
            {"mnuAutoPrint", "' Auto print plot", "!APRN ON"},
            {"mnuAutoTime", "' Auto based on time", "!AUTT"},
            {"mnuUseBinary", "' Use Binary data", "!USEB ON"},
        };
        for (const auto& m : marks)
            if (checked(m.item))
                w.row(m.comment, QLatin1String(m.text));
        if (checked("mnuUseBinary") && m_app.link().records().lenBinary != 1)
            w.row("' Set number of bytes", QStringLiteral("!NUMB ") + signedForm(m_app.link().records().lenBinary));
        // The checksum depends on binary data: a checked mnuUseChecksum is not written while
        // mnuUseBinary is unchecked.
        if (checked("mnuUseBinary") && checked("mnuUseChecksum"))
            w.row("' Use binary checksum", QStringLiteral("!CSUM ON"));
        // The comparison uses the text as typed, while the line gets it trimmed, so "3000" with a
        // blank beside it still writes !QSIZ 3000.
        if (opt.text(Text::QueueSize) != QLatin1String("3000"))
            w.row("' Set Queue size", QStringLiteral("!QSIZ ") + trim(opt.text(Text::QueueSize)));
    }

    // From here to the macro buttons the lines are written for a save as well, so a plot setting
    // that must survive saving belongs in this stretch.
    const PlotScale& sc = plot.scale;
    const AxisSettings& ax = plot.axis;
    // The two axis switches go before the lines that they rewrite when they run: the
    // logarithmic scale puts in the analog limits it keeps for itself, real time puts "Time"
    // in the time-axis label. The span and the label written after them come back as they were.
    if (checked("mnuRealTime"))
        w.row("' Show real time", QStringLiteral("!RTIM ON"));
    if (checked("mnuLogY"))
        w.row("' Log Y Scale", QStringLiteral("!LOGY ON"));
    w.row("' Set analog span", QStringLiteral("!SPAN ") + signedForm(sc.AnalogMin) + u',' + signedForm(sc.AnalogMax));
    w.row("' Set max time", QStringLiteral("!TMAX ") + numText(sc.TimeMax));
    // The flag decides, not the value, so a minimum time deliberately set to 0 is still written.
    if (plot.timeOffsetSet)
        w.row("' Set min time", QStringLiteral("!TMIN ") + numText(sc.TimeMin));
    if (ax.XAxisLabel != QLatin1String("Seconds"))
        w.row("' Set X label", QStringLiteral("!XLBL ") + trim(ax.XAxisLabel));
    if (ax.TimeDivisor != 1)
        w.row("' Set time Divisor", QStringLiteral("!TDIV ") + signedForm(ax.TimeDivisor));
    if (!st.Aunits.isEmpty())
        w.row("' Set Y Label", QStringLiteral("!YLBL ") + trim(st.Aunits));
    if (ax.AnalogMultiplier != 1)
        w.row("' Set Analog multiplier", QStringLiteral("!AMUL ") + signedForm(ax.AnalogMultiplier));
    if (ax.MaxDataPoints != 500)
        w.row("' Set number of samples", QStringLiteral("!PNTS ") + trim(signedForm(ax.MaxDataPoints)));
    if (checked("mnuResetStop"))
        w.row("' Stop at Max points", QStringLiteral("!MAXS"));
    if (checked("mnuMaxTimeReset"))
        w.row("' Stop at max time", QStringLiteral("!MAXT"));
    if (!checked("mnuSquareDig"))
        w.row("' Don't square digital lines", QStringLiteral("!SQRD OFF"));
    if (st.ValueMask != QLatin1String("0.0"))
        w.row("' Set analog mask", QStringLiteral("!AMSK ") + st.ValueMask);
    // A missing hook counts as off and writes no line.
    if (plot.hooks.clearMinMaxOnReset && plot.hooks.clearMinMaxOnReset())
        w.row("' Clear min/max on reset", QStringLiteral("!CMMR ON"));
    if (checked("mnuShiftLeftMax"))
        w.row("' Shift left at max", QStringLiteral("!SHFT ON"));
    // Written even when the title is empty, so running the text also clears a title left from
    // before.
    w.row("' Title plot", QStringLiteral("!TITL ") + trim(st.PlotTitle));
    if (checked("mnuCircBuffer"))
        w.row("' Flush old data", QStringLiteral("!FLSH ON"));
    if (plot.flushPercent != 25)
        w.row("' Set flush amount", QStringLiteral("!FAMT ") + signedForm(plot.flushPercent));
    if (st.maxShiftPercent != 50)
        w.row("' Set max shift amount", QStringLiteral("!SAMT ") + signedForm(st.maxShiftPercent));
    if (plot.shiftPercent != 20)
        w.row("' Set plot shift amount ", QStringLiteral("!PAMT ") + signedForm(plot.shiftPercent));
    // One instruction carries both counts, so a change to either writes both: 10 and 5 gives a
    // line with 10 and 5.
    if (ax.TimeGridLines != 10 || ax.AnalogGridLines != 10)
        w.row("' Set number of grid lines X and Y",
              QStringLiteral("!GRID ") + signedForm(ax.TimeGridLines) + u',' + signedForm(ax.AnalogGridLines));
    // A mode that was never set is an invalid variant and counts as 0, which writes no line.
    const double areaMode = plot.PlotAreaMode.isValid() ? val(plot.PlotAreaMode.toString()) : 0;
    if (areaMode != 0)
        w.row("' Plot mode 2 (0-255)", QStringLiteral("!PMOD ") + signedForm(areaMode));
    if (checked("mnuRGAP"))
        w.row("' Right graphics gap", QStringLiteral("!RGAP ON"));
    if (checked("mnuTGAP"))
        w.row("' Top graphics gap", QStringLiteral("!TGAP ON"));
    // The kept text is the instruction's parameter, its separator blank in front: the line
    // gives that blank once, or each save would add one.
    const QString& bimg = m_app.drawing().bimgText;
    if (!bimg.isEmpty())
        w.row("' Set background image",
              QStringLiteral("!BIMG") + (bimg.startsWith(u' ') ? bimg : QStringLiteral(" ") + bimg));

    // The display line: a part whose swatch colour is off the palette is left out whole.
    QString disp = QStringLiteral("!DISP ");
    auto part = [&](bool on, const char* letters, Options::Swatch swatch) {
        if (!on)
            return;
        // The test is whether the palette has an index for the colour, not whether the index is
        // nonzero, so index 0 is kept. With digital at index 4, background at 0 and everything
        // else off, the line reads !DISP D4 B0.
        if (const auto idx = QBColorIndex(opt.colour(swatch)))
            disp += QLatin1String(letters) + QString::number(*idx);
    };
    part(checked("mnuDigital"), "D", Options::Swatch::Digital);
    part(checked("mnuGrid"), " G", Options::Swatch::Grid);
    part(checked("mnuAnalog"), " A", Options::Swatch::Analog);
    part(checked("mnuValues"), " S", Options::Swatch::Text);
    // The background has no menu switch, so it is passed as on; it can still drop out when its
    // colour has no index. The drawing letter R below carries no colour and bypasses this helper.
    part(true, " B", Options::Swatch::Back);
    if (checked("mnuDrawing"))
        disp += QStringLiteral(" R");
    w.row("' Set display information", disp);
    // Adds an empty line that sets the data labels and values apart from the settings above.
    w.line(QString());

    for (int n = 0; n <= 9; ++n) {
        const QString label = hooks.lblData ? hooks.lblData(n) : QStringLiteral("Data ") + QString::number(n);
        // The fallback label has a blank before the digit, as in "Data 3". It equals the text
        // compared here only when signedForm puts that same blank before a non-negative number, so
        // changing either form would make all ten labels appear in the text.
        if (label != QStringLiteral("Data") + signedForm(n))
            w.line(QStringLiteral("!LBLD") + signedForm(n) + u',' + label);
        // Without the hook the value counts as 0 and is skipped. Trimming applies to the test
        // alone; the line gets the value as the hook gave it.
        const QString value = hooks.txtGetD ? hooks.txtGetD(n) : QStringLiteral("0");
        if (trim(value) != QLatin1String("0"))
            w.line(QStringLiteral("!SETD") + signedForm(n) + u',' + value);
    }
    if (plot.colors.AnalogLineWidth != 2)
        w.row("' Set analog width", QStringLiteral("!AWTH ") + signedForm(plot.colors.AnalogLineWidth));
    // Button 0 is written apart from the loop so that the row comment appears once, above the
    // first of the 13 definitions.
    if (boxOn("chkButtons")) {
        w.row("' Macro buttons", QStringLiteral("!BUTC") + opt.buttonDefinition(0));
        for (int n = 1; n <= 12; ++n)
            w.line(QStringLiteral("!BUTC") + opt.buttonDefinition(n));
    }

    // These lines start things rather than set them, so they come after all the settings they rely
    // on.
    if (!saving) {
        if (boxOn("chkNPSU"))
            w.row("' Start-up macro on new plot", QStringLiteral("!NPSU ON"));
        if (boxHasText("txtVariables"))
            w.line(QStringLiteral("!MACR .VARIABLES"));
        if (boxHasText("txtConstDraw"))
            w.line(QStringLiteral("!MACR .DCONST"));
        if (boxOn("chkConnect")) {
            w.row("' Reset the plot", QStringLiteral("!RSET"));
            // The minimum time is given again after !RSET, so that it holds whatever the reset
            // does to the one written above.
            if (sc.TimeMin != 0)
                w.line(QStringLiteral("!TMIN ") + signedForm(sc.TimeMin));
            w.row("' Enable plotting", QStringLiteral("!PLOT ON"));
            // Connecting comes last, so that data starts to arrive once the plot is reset and
            // plotting is enabled.
            w.row("' Connect on port", QStringLiteral("!CONN ON"));
        }
    }
    return w.text();
}

}  // namespace tw
