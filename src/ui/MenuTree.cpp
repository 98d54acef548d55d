/*
 * Builds the main window's menus from a table. One pass over the rows turns each into a sub-menu,
 * a separator or an item, hangs it under the parent it names and makes it known to the main window
 * by name, which is how other code, such as the log window asking for mnuConnect, reaches it.
 * Since parents are looked up among the sub-menus made so far, a row has to come after its
 * parent's row. The "&Defined" menu has no rows of its own and is filled after the pass. The two
 * lists of top menus repeat names from the table and must be kept in step with it by hand.
 */
#include "ui/MenuTree.h"

#include "app/MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

namespace tw {

namespace {
// Each flag has a bit of its own, so a row can combine them: Checkable | Hidden is 1 + 4 = 5. On a
// sub-menu row only Sub has an effect, because the builder leaves the row before it looks at the
// others.
enum : int {
    Checkable = 1,
    // Contains the Checkable bit, so its value is 3 and a row needs to name only one of the two. A
    // test for it has to compare both bits: a merely checkable row also gives a non-zero result
    // for flags & Checked, namely 1.
    Checked = 2 | Checkable,
    Hidden = 4,
    Sub = 8,  // a sub-menu: later rows name it as their parent
};

// One row of the table. The texts are never null: the builder looks at the first character of
// parent and shortcut to see whether they are empty, so a field without a value is written "".
// They are read as Latin-1.
struct MenuDef {
    const char* parent;  // "" : the menu bar
    // Serves as object name, as key for registration in the main window and, for a sub-menu, as
    // the key later rows use in parent. It has to be unique: a second sub-menu of the same name
    // would take over the rows that follow it.
    const char* name;
    // A single "-" makes the row a separator; in other captions "&" marks the letter that opens
    // the entry from the keyboard.
    const char* caption;
    // Key names as QKeySequence reads them, such as "Ctrl+Shift+F5". Two items with the same keys
    // in one window make the shortcut ambiguous, and Qt then triggers neither.
    const char* shortcut;
    int flags;
};

// Design state of every item, in menu order.
constexpr MenuDef kMenus[] = {
    {"", "mnuFile", "&File", "", Sub},
    {"mnuFile", "mnuNew", "&New Plot", "Ctrl+Z", 0},
    {"mnuFile", "mnuFileSavePlot", "&Save Plot", "Ctrl+S", 0},
    {"mnuFile", "mnuOpenPlot", "&Open Plot", "Ctrl+O", 0},
    {"mnuFile", "mnubar995", "-", "", 0},
    {"mnuFile", "mnuSnapshot", "Take Snapshot", "Ctrl+N", 0},
    {"mnuFile", "mnuClipboard", "Snapshop to Clipboard", "Ctrl+C", 0},
    {"mnuFile", "mnubar41", "-", "", 0},
    {"mnuFile", "mnuFilePrint", "&Print...", "Ctrl+P", 0},
    {"mnuFile", "mnuPrintOptions", "Print Options", "", Sub},
    {"mnuPrintOptions", "mnuFilePageSetup", "Page Set&up...", "", 0},
    {"mnuPrintOptions", "mnuSize", "Plot Size (100%)", "", 0},
    {"mnuPrintOptions", "mnuMultiPrint", "Multiple plots per page", "", Checkable},
    {"mnuPrintOptions", "mnuPrintNow", "Print now", "", 0},
    {"mnuPrintOptions", "mnuKillPrint", "Delete print job", "", 0},
    {"mnuFile", "mnuBar301", "-", "", 0},
    {"mnuFile", "mnuForm", "Save/Print/snap entire form", "", Checkable},
    {"mnuFile", "mnuFileBar3", "-", "", 0},
    {"mnuFile", "mnuAutoConnect", "Auto Connect and Plot on Startup", "", Checkable},
    {"mnuFile", "mnuErrorStop", "Stop plot on errors", "", Checkable | Hidden},
    {"mnuFile", "mnuReqApp", "Security Request", "", Checked},
    {"mnuFile", "mnu_assoc", "Update Associations for .twm, .plt", "", Hidden},
    {"mnuFile", "mnubaraa", "-", "", 0},
    {"mnuFile", "mnuFileExit", "E&xit", "", 0},

    {"", "mnuMacros", "&Macros", "", Sub},
    {"mnuMacros", "mnuMacLoad", "Run Macro", "Ctrl+M", 0},
    {"mnuMacros", "mnubar139", "-", "", 0},
    {"mnuMacros", "mnuDefStartupmac", "Set current as Start-Up macro", "", 0},
    {"mnuMacros", "mnuUseStartup", "Run Start-Up Macro on load", "", Checked},
    {"mnuMacros", "mnuRunSU", "Run Start-up Macro", "Ctrl+F1", 0},
    {"mnuMacros", "mnuFileBar1", "-", "", 0},
    {"mnuMacros", "mnuSaveCurrent", "Edit Macros with Macro Builder", "", 0},
    {"mnuMacros", "mnuEditMacro", "Edit Macro with notepad", "Ctrl+E", 0},
    {"mnuMacros", "mnuLUF", "Edit Lookup File", "", 0},
    {"mnuMacros", "mnubar444", "Advanced...", "", Sub},
    {"mnubar444", "mnuNewPStartup", "Run default macro on New Plot", "Ctrl+V", Checkable},
    {"mnubar444", "mnuUseDefault", "Use '.Default' macro routine", "Ctrl+D", Checkable},
    {"mnubar444", "mnuUseA", "Use analog data for macro only", "Ctrl+U", Checkable},
    {"mnubar444", "mnuUseMsgs", "Use messages for macro", "", Checkable},
    {"mnubar444", "mnuMacTimed", "Use .Timer Routine ", "Ctrl+T", Checkable},
    {"mnubar444", "mnuMacTimerInt", "Set Timer Interval (10 sec)", "", 0},
    {"mnubar444", "mnuUsePlotMax", "Use .PlotMax Routine", "", Checkable | Hidden},
    {"mnubar444", "mnuMacReset", "Use .Reset Routine", "", Checkable},
    {"mnubar444", "mnuMacClick", "Use .DblClick Routine", "", Checkable},

    {"", "mnuLogging", "&Logging", "", Sub},
    {"mnuLogging", "mnuOpenDat", "Open Data File", "", 0},
    {"mnuLogging", "mnuOpenMsg", "Open Message File", "", 0},
    {"mnuLogging", "mnuBar_s1", "-", "", 0},
    {"mnuLogging", "mnuPlotLogRaw", "Plot from Data Log", "", 0},
    {"mnuLogging", "mnuLogPlot", "Plot from Data Log Using Time", "", 0},
    {"mnuLogging", "mnubar003", "-", "", 0},
    {"mnuLogging", "mnuTimeStamp", "Time Stamp data and messages", "", Checked},
    {"mnuLogging", "mnuBar28", "-", "", 0},
    {"mnuLogging", "mnuSavDat", "Save Data to File", "Ctrl+F5", Checkable},
    {"mnuLogging", "mnuDelDat", "Delete Data File", "Ctrl+Shift+F5", 0},
    {"mnuLogging", "mnubar10", "-", "", 0},
    {"mnuLogging", "mnuSaveMsgs", "Save Messages to File", "Ctrl+F6", Checkable},
    {"mnuLogging", "mnuDelMsgs", "Delete Message File", "Ctrl+Shift+F6", 0},
    {"mnuLogging", "mnubar20", "-", "", 0},
    {"mnuLogging", "mnuAutoSave", "Auto Save Plot File at Max", "Ctrl+F7", Checkable},
    {"mnuLogging", "mnuAutoSnap", "Auto Snapshot at Max", "Ctrl+F8", Checkable},
    {"mnuLogging", "mnuAutoPrint", "Auto Print at Max", "Ctrl+F9", Checkable},
    {"mnuLogging", "mnuAutoPoints", "Base on Points", "Ctrl+F11", Checked},
    {"mnuLogging", "mnuAutoTime", "Base on Time", "Ctrl+F12", Checkable},

    {"", "mnuPlot", "Plot", "", Sub},
    {"mnuPlot", "mnuConfigPort", "Configure Port", "", 0},
    {"mnuPlot", "mnuConnect", "Connected", "F6", Checkable},
    {"mnuPlot", "mnuPlotData", "Plot Data", "F7", Checkable},
    {"mnuPlot", "mnuReset", "Reset Plot", "F12", 0},
    {"mnuPlot", "mnuRefresh", "Refresh Plot", "F5", 0},
    {"mnuPlot", "mnubar865", "-", "", 0},
    {"mnuPlot", "mnuMaxTimeReset", "Max based on time", "F8", Checkable},
    {"mnuPlot", "mnuResetPntsMax", "Max based on data points", "F9", Checked},
    {"mnuPlot", "mnuResetStop", "Stop at max", "", Checkable},
    {"mnuPlot", "mnuShiftLeftMax", "Shift Left at Max", "", Checkable},
    {"mnuPlot", "mnuCircBuffer", "Flush old Data Points", "F11", Checkable},
    {"mnuPlot", "mnubar76", "-", "", 0},
    {"mnuPlot", "mnuAdvanced", "Advanced...", "", Sub},
    {"mnuAdvanced", "mnuErrT", "ASCII Error Trap", "", Checked},
    {"mnuAdvanced", "mnuClrDraw", "Clear Constant Drawings", "Shift+F12", 0},
    {"mnuAdvanced", "mnuClearQue", "Clear Queue", "Shift+F11", 0},
    {"mnuAdvanced", "mnubar330", "-", "", 0},
    {"mnuAdvanced", "mnuUseBinary", "Use Binary Data", "", Checkable},
    {"mnuAdvanced", "mnuSetBytes", "Number of Binary Bytes (1)", "", 0},
    {"mnuAdvanced", "mnuUseChecksum", "Use Binary Checksum", "", Checkable},
    {"mnuAdvanced", "mnubar332", "-", "", 0},
    {"mnuAdvanced", "mnuSpecialParse", "Use Special Parse Delimiter", "", Checkable},
    {"mnuAdvanced", "mnuParseChar", "Special Parse Delimiter (,)", "", 0},
    {"mnuAdvanced", "mnubar333", "-", "", 0},
    {"mnuAdvanced", "mnuFlushAmount", "Flush Amount (%25)", "", 0},
    {"mnuAdvanced", "mnuShiftAamount", "Shift Amount (50%)...", "", 0},
    {"mnuAdvanced", "mnuAreaMode", "Plot Mode", "", Sub},
    {"mnuAreaMode", "mnuArea1", "0-100 Graduated Area", "", Checked},
    {"mnuAreaMode", "mnuArea2", "0-255 Full Area", "", Checkable},
    {"mnuAreaMode", "mnuRGAP", "Right Graphics Gap", "", Checkable},
    {"mnuAreaMode", "mnuTGAP", "Top Graphics Gap", "", Checkable},
    {"mnuAdvanced", "mnuShowRedrawing", "Show redrawing", "", Checkable},
    {"mnuAdvanced", "mnuSquareDig", "Square digital lines", "", Checked},

    {"", "mnuAxis", "Axis", "", Sub},
    {"mnuAxis", "mnuAutoScale", "Auto Scale", "Ctrl+A", 0},
    {"mnuAxis", "mnuGridLines", "Grid Lines", "", Sub},
    {"mnuGridLines", "mnuGridX", "X (Time) Axis", "", 0},
    {"mnuGridLines", "mnuGridY", "Y (analog) Axis", "", 0},
    {"mnuAxis", "mnuShiftvar", "Shift plot amount (20%)", "", 0},
    {"mnuAxis", "mnuBar24", "-", "", 0},
    {"mnuAxis", "mnuAmin", "Analog Min...", "", 0},
    {"mnuAxis", "mnuAmax", "Analog Max...", "", 0},
    {"mnuAxis", "mnuYlabel", "Y Axis Label", "", 0},
    {"mnuAxis", "mnuLogY", "Logarithmic Y Scale", "Ctrl+L", Checkable},
    {"mnuAxis", "mnuValueMask", "Value Mask (0.0) ...", "", 0},
    {"mnuAxis", "mnuDoubleA", "Double Analog", "", 0},
    {"mnuAxis", "mnuHalfA", "Halve Analog", "", 0},
    {"mnuAxis", "mnuShiftUp", "Shift Analog Up", "", 0},
    {"mnuAxis", "mnuShiftDown", "Shift Analog Down", "", 0},
    {"mnuAxis", "mnuBar25", "-", "", 0},
    {"mnuAxis", "mnuTimeBase", "Time Base", "", Sub},
    {"mnuTimeBase", "mnuHours", "Hours", "", 0},
    {"mnuTimeBase", "mnuMin", "Minutes", "", 0},
    {"mnuTimeBase", "mnuSec", "Seconds", "", 0},
    {"mnuTimeBase", "mnubar123", "-", "", 0},
    {"mnuTimeBase", "mnuRealTime", "Real Time", "Ctrl+R", Checkable},
    {"mnuAxis", "mnuTmin", "Time Min...", "", 0},
    {"mnuAxis", "mnuTmax", "Time Max...", "", 0},
    {"mnuAxis", "mnuCustomTime", "Custom X Axis Label", "", 0},
    {"mnuAxis", "mnuDoubleT", "Double Time", "", 0},
    {"mnuAxis", "mnuHalveT", "Halve Time", "", 0},
    {"mnuAxis", "mnuShiftLeft", "Shift Left", "", 0},
    {"mnuAxis", "mnuShiftRight", "Shift Right", "", 0},

    {"", "mnuView", "&View", "", Sub},
    {"mnuView", "mnuViewOptions", "&Configuration...", "", 0},
    {"mnuView", "mnuViewMsgs", "&Messages", "", 0},
    {"mnuView", "mnuDisplayValues", "&Values", "", 0},
    {"mnuView", "mnuViewLog", "&Log (Debug/Immediate)", "", 0},
    {"mnuView", "mnuDatPlayer", "&Data Player", "", 0},
    {"mnuView", "mnubar86", "-", "", 0},
    {"mnuView", "mnuGrid", "Display Grid", "", Checked},
    {"mnuView", "mnuDigital", "Display Digital", "", Checked},
    {"mnuView", "mnuAnalog", "Display Analog", "", Checked},
    {"mnuView", "mnuDrawing", "Display Drawing", "", Checked},
    {"mnuView", "mnuValues", "Display Scales", "", Checked},
    {"mnuView", "mnubar324", "-", "", 0},
    {"mnuView", "mnuPlayWav", "Play WAV Files", "", Checked},
    {"mnuView", "mnuViewPro", "Advanced...", "", Sub},
    {"mnuViewPro", "mnuSplitScreenV", "Split Screen Vertical", "", Checkable | Hidden},
    {"mnuViewPro", "mnuView0", "View Page 0", "F3", Checked},
    {"mnuViewPro", "mnuView1", "View Page 1", "F4", Checkable},
    {"mnuViewPro", "mnuDraw0", "Draw Page 0", "Ctrl+F3", Checked},
    {"mnuViewPro", "mnuDraw1", "Draw Page 1", "Ctrl+F4", Checkable},
    {"mnuViewPro", "mnuCLear0", "Clear Page 0", "Shift+F3", 0},
    {"mnuViewPro", "mnuClear1", "Clear Page 1", "Shift+F4", 0},
    {"mnuViewPro", "mnuHelpBar0", "-", "", 0},
    {"mnuViewPro", "mnuShowTool", "&Show toolbar", "F2", Checked},
    {"mnuViewPro", "mnuShowMenu", "Show Menus", "Ctrl+F2", Checked},
    {"mnuViewPro", "mnuShowStatus", "Show Status and Scale Select", "", Checked},

    {"", "mnuMacButtons", "&Defined", "", Sub},

    {"", "mnuHelp", "&Help", "", Sub},
    {"mnuHelp", "mnuHelpContents", "&Contents", "F1", 0},
    {"mnuHelp", "mnuOnLine", "On-Line Help", "", 0},
    {"mnuHelp", "mnuOnLineSamples", "On-Line Samples", "", 0},
    {"mnuHelp", "mnuNotes", "&View Release Notes", "", 0},
    {"mnuHelp", "mnubar101", "-", "", 0},
    {"mnuHelp", "mnuUpdate", "&Updates", "", 0},
    {"mnuHelp", "mnubar346", "-", "", 0},
    {"mnuHelp", "mnuHelpAbout", "&About ", "", 0},
};
}  // namespace

// The rows with an empty parent except mnuMacButtons, in the order of the bar. A new top menu in
// the table has to be entered here too.
QStringList shownTopMenus()
{
    return {QStringLiteral("mnuFile"), QStringLiteral("mnuMacros"), QStringLiteral("mnuLogging"),
            QStringLiteral("mnuPlot"), QStringLiteral("mnuAxis"), QStringLiteral("mnuView"),
            QStringLiteral("mnuHelp")};
}

// Adds the remaining top menu at the end, so the order differs from the bar, where "&Defined"
// stands before "&Help". Use the result as a set of names, not as positions.
QStringList allTopMenus() { return shownTopMenus() << QStringLiteral("mnuMacButtons"); }

// Meant to run once per window: the sub-menus and separators are made anew on each call, so a
// second one would put a second set on the bar. Code that looks for these menus by name has to run
// after it.
MenuTreeResult buildMenuTree(MainWindow& main)
{
    MenuTreeResult result;
    // Holds sub-menus only and is needed just for this call; the menus themselves belong to their
    // Qt parents and live on after it.
    QHash<QString, QMenu*> menus;
    QMenuBar* bar = main.menuBar();
    for (const MenuDef& d : kMenus) {
        const QString name = QLatin1String(d.name);
        const QString caption = QLatin1String(d.caption);
        // Null for a top row, but also for a name not found, for instance when a row stands before
        // its parent. A sub-menu would then land on the bar, while separators and items use the
        // pointer without a test, so these always need a parent that is already in the hash.
        QMenu* parent = *d.parent ? menus.value(QLatin1String(d.parent)) : nullptr;
        if (d.flags & Sub) {
            auto* m = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : bar);
            m->setObjectName(name);
            // The action gets the name as well, since it is the action that is registered below:
            // hiding or disabling it does the same to the menu's entry in the bar or in the parent
            // menu.
            m->menuAction()->setObjectName(name);
            if (parent)
                parent->addMenu(m);
            else
                bar->addMenu(m);
            main.registerItem(name, m->menuAction());
            menus.insert(name, m);
            continue;
        }
        // Separators are named and registered like items, so that they can be hidden together with
        // the items around them. Shortcut and flags of such a row are not read.
        if (caption == QLatin1String("-")) {
            QAction* sep = parent->addSeparator();
            sep->setObjectName(name);
            main.registerItem(name, sep);
            continue;
        }
        // The window supplies the action under its name; only its caption, keys and state are set
        // here. The pointer is used at once, so the window has to return an action for every item
        // name in the table.
        QAction* a = main.menuItem(name);
        a->setText(caption);
        if (*d.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(d.shortcut)));
        if (d.flags & Checkable) {
            a->setCheckable(true);
            // Keeps handlers connected to the action from taking the design state for a choice by
            // the user. The block ends with these braces, so later changes are signalled as usual.
            // No menu misses the silent change, as the action joins its menu only below.
            const QSignalBlocker block(a);
            a->setChecked((d.flags & Checked) == Checked);
        }
        // Only the visibility changes: the item still gets its place in the menu below, so making
        // it visible later needs no rebuilding.
        if (d.flags & Hidden)
            a->setVisible(false);
        // The menu does not take ownership. Menu and window share the one action, so a check mark
        // or caption set on it holds for both.
        parent->addAction(a);
        // The window holds the item too, so that its shortcut works while the menus are hidden
        // (as every start leaves them); a shortcut of the menu alone lives only while the bar
        // shows.
        main.addAction(a);
    }
    // "&Defined": the thirteen programmable buttons, design captions "b0" to "b12".
    QMenu* defined = menus.value(QStringLiteral("mnuMacButtons"));
    // Button i gets caption "b" and its number, so 0 gives "b0" and 12 gives "b12". Unlike the
    // table's items, these actions are added here to the menu only and get no shortcut.
    for (int i = 0; i <= 12; ++i) {
        QAction* a = main.mnuMacButtonRun(i);
        a->setText(QStringLiteral("b%1").arg(i));
        defined->addAction(a);
    }
    // Handed back so that the caller can reach this menu without a search by name.
    result.defined = defined;
    return result;
}

}  // namespace tw
