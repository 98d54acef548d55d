// Restoring the defaults (`newplot`): the plot title, statistics, macro variables and drawing
// state cleared; the options dialog's widgets put back (data format and port re-read from the
// per-user settings, colours, widths and axis fixed) and applied; the menus, toolbar buttons,
// bars and time base set; the default macro queued when asked for; the plot reset and the
// window laid out last. The restore reaches every part of the program, so the program owns it;
// the main window's `newplot` forwards here.

#include "app/App.h"
#include "app/LoggingCommands.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/NestedWaits.h"
#include "files/Logs.h"
#include "files/PlotFiles.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"

#include <QAction>

namespace tw {

void App::newplot(Defaults why)
{
    ProgramState& st = m_state;
    OptionsDialog& opt = *m_options;
    MainWindow& main = *m_main;
    ShellHooks& hooks = main.hooks;
    Plot& plot = *m_plot;
    // Every statement is a step of its own: a failure writes one error-log line and the restore
    // goes on with the next.
    const OptionsDialog::RestoreStep step = [this](const std::function<void()>& body) {
        trapped(*this, QStringLiteral("frmmain.newplot"), body);
    };
    auto hook = [&](const std::function<void()>& h) {
        if (h)
            step(h);
    };
    auto check = [&](const char* item, bool on) { step([&] { main.setChecked(QLatin1String(item), on); }); };
    using FileName = OptionsDialog::FileName;
    // The board's lines wait while the defaults are restored: a pass in the events the steps let
    // through would put them into the plot that the last step clears. They run after the
    // restore, in the new plot (after the default macro's call, when it is queued).
    const ReceivePump::PassHold linesWait(pump());
    ++st.defaultsRestored;

    // The data log the restore closes, if one is open: the file it writes.
    const QString savDat = QStringLiteral("mnuSavDat");
    const bool logging = main.isChecked(savDat);
    const QString log = logging ? m_logs->dataLogInUse() : QString();

    // 1-4: title, digital bits, statistics, pointer and time flags.
    step([&] {
        st.PlotTitle.clear();
        main.setWindowTitle(QString());
    });
    hook(hooks.clearDigitalBits);
    step([&] { plot.stats.clear(0, ChannelStats::kChannels - 1, true); });
    step([&] { m_macro->vars().MacPointer = QStringLiteral("0"); });
    hook(hooks.clearFixedTimeMin);
    step([&] { plot.time.historyMode = false; });

    // 5: reset, constant drawings cleared, events.
    step([&] { main.ResetPlot(); });
    step([&] { m_drawing->mnuClrDraw_Click(); });
    // What runs in these events (a timer's box, the user's windows) is no line's, also when
    // "!NEWP" asked for the restore.
    m_dialogs->waits().letEventsRun();

    // 6: main window values.
    step([&] {
        plot.shiftPercent = 20;
        st.maxShiftPercent = 50;
        st.ValueMask = QStringLiteral("0.0");
        st.rightGraphicsGap = 1;
        plot.topGap = false;
    });
    hook(hooks.clearMacroCall);

    // 7-9: macro variables (the scratch slot kept), min/max/average, date and time in names.
    step([&] {
        MacroVars& v = m_macro->vars();
        for (int i = 0; i < 100; ++i)
            v.MacVars[size_t(i)].clear();
        v.MacVarCount = 0;
    });
    hook(hooks.cmdClearMM_Click);
    opt.restoreAppendDate(step);

    // 10-15: data format from the store, applied; port settings from the store (the port takes
    // them when the link is next opened; a larger queue size the run set stays); colour swatches
    // and line widths; axis tab, then the stored maximum of points.
    opt.restoreDataFormat(step);
    opt.restorePortSettings(step);
    opt.restoreColors(step);
    opt.restoreAxis(step);
    m_dialogs->waits().letEventsRun();

    // 16: plot pages.
    step([&] {
        plot.drawSurface->setPicture(QImage());
        plot.otherPage->setPicture(QImage());
    });
    step([&] {
        plot.drawSurface = plot.PicData;
        plot.otherPage = plot.PicData2;
        plot.PicData2->hide();
    });
    check("mnuView1", false);
    check("mnuView0", true);
    check("mnuDraw0", true);
    check("mnuDraw1", false);
    step([&] {
        plot.PicData->setDrawMode(PictureBox::CopyPen);
        plot.PicData2->setDrawMode(PictureBox::CopyPen);
    });

    // 17: menus, toolbar buttons and log files.
    check("mnuForm", false);
    check("mnuPlayWav", true);
    check("mnuAutoSave", false);
    opt.restoreFileName(step, FileName::AutoSave);
    check("mnuAutoSnap", false);
    opt.restoreFileName(step, FileName::AutoSnap);
    check("mnuAutoTime", false);
    check("mnuAutoPoints", true);
    check("mnuAutoPrint", false);
    check("mnuErrT", true);
    check("mnuUseMsgs", false);
    step([&] { main.setTimeStamp(true); });
    hook(hooks.CloseDatFile);
    check("mnuSavDat", false);
    opt.restoreFileName(step, FileName::DataFile);
    check("mnuSaveMsgs", false);
    opt.restoreFileName(step, FileName::MessageFile);
    check("mnuShowRedrawing", false);
    check("mnuResetStop", false);
    step([&] { main.tbToolBar->setValue(QStringLiteral("Stop"), 0); });
    check("mnuShiftLeftMax", false);
    step([&] { main.tbToolBar->setValue(QStringLiteral("Shift"), 0); });
    check("mnuMaxTimeReset", false);
    check("mnuResetPntsMax", true);
    step([&] { loggingCommands().mnuAutoPoints_Click(); });
    check("mnuSquareDig", true);

    // 18-19: time base, shift amounts and their captions.
    step([&] {
        plot.axis.TimeDivisor = 1;
        plot.axis.XAxisLabel = QStringLiteral("Seconds");
        opt.restoreSeconds();
    });
    step([&] {
        st.maxShiftPercent = 50;
        plot.shiftPercent = 20;
        main.menuItem(QStringLiteral("mnuShiftvar"))
            ->setText(QStringLiteral("Shift plot amount (") + numText(plot.shiftPercent) + QStringLiteral("%)"));
        main.menuItem(QStringLiteral("mnuShiftAamount"))
            ->setText(QStringLiteral("Shift plot amount (") + numText(st.maxShiftPercent) + QStringLiteral("%)"));
    });

    // 20-22: area mode and display marks, background image, macro hooks.
    step([&] { plot.PlotAreaMode = 0; });
    check("mnuArea1", true);
    check("mnuArea2", false);
    for (const char* item : {"mnuGrid", "mnuDigital", "mnuAnalog", "mnuDrawing", "mnuValues"})
        check(item, true);
    step([&] { m_drawing->bimgText.clear(); });
    check("mnuUseDefault", false);
    check("mnuUseA", false);
    check("mnuMacTimed", false);
    hook(hooks.stopMacroTimer);
    check("mnuMacReset", false);
    check("mnuMacClick", false);

    // 23: bars and menus shown ("&Defined" left as it is).
    step([&] {
        main.tbToolBar->setVisible(true);
        main.setChecked(QStringLiteral("mnuShowTool"), true);
    });
    step([&] {
        for (const char* m : {"mnuFile", "mnuMacros", "mnuPlot", "mnuView"})
            main.menuItem(QLatin1String(m))->setVisible(true);
        main.setChecked(QStringLiteral("mnuShowMenu"), true);
        for (const char* m : {"mnuLogging", "mnuHelp", "mnuAxis"})
            main.menuItem(QLatin1String(m))->setVisible(true);
        main.syncMenuBar();
    });
    check("mnuShowStatus", true);
    step([&] { main.frmT->setVisible(true); });

    // 24: maximum by points; the Axis and Colors tabs applied.
    step([&] { main.setMaxByTime(false); });
    step([&] { opt.OK_Click(); });
    step([&] { opt.cmdColorSet_Click(); });

    // 25-27: user fields, log scale and real time off, flush off, drawing window.
    hook(hooks.resetUserFields);
    check("mnuLogY", false);
    opt.restoreLogAxis(step);
    check("mnuRealTime", false);
    opt.restoreRealTime(step);
    check("mnuCircBuffer", false);
    step([&] { m_drawing->setDrawWindowDefaults(); });

    // 28: the default macro takes the place of the program's own waiting lines. The board's
    // lines that wait (the one still arriving too) are its data: they stay, and run after the
    // call, in the new plot.
    step([&] {
        if (!main.isChecked(QStringLiteral("mnuNewPStartup")))
            return;
        // A call that names no file runs the default macro's file, the one its name stands
        // for: the name itself in the line would lose every ".TWM" in it and could name another.
        // The program's own line: the start-up values may hold letters beyond ASCII.
        const QString call = st.startUpParams.isEmpty() ? QStringLiteral("!MACR")
                                                        : QStringLiteral("!MACR ,") + st.startUpParams;
        if (st.bracecheck)
            rawdatain().prepend(u'{' + call + QStringLiteral("}\r"));
        else
            rawdatain().setTextKeepingDelivered(call + u'\r');
    });

    // 29: a new plot, laid out.
    step([&] { main.ResetPlot(); });
    step([&] { main.formResize(); });

    // The defaults untick "Save Data to File" and close the log: a user who was logging learns
    // where the log stopped and how it goes on (the defaults also named it afresh). Told after the
    // reset, which empties the status line, and it stays there until "Save Data to File" is
    // ticked again or another report comes (the plot's own clearings under a fast board would
    // empty it within seconds); an opening's caller redraws, so the opening says it there once
    // more once its window has settled.
    if (logging && !main.isChecked(savDat)) {
        const bool opening = why == Defaults::Opening;
        const QString told = (opening ? QStringLiteral("Data log closed by opening a plot: ")
                                      : QStringLiteral("Data log closed by a new plot: "))
                             + log + QStringLiteral(" (Logging > Save Data to File logs again)");
        step([&] { main.statusReportStays(told, savDat); });
        logFailure(*this, opening ? QStringLiteral("frmmain.OpenPlot") : QStringLiteral("frmmain.newplot"), told);
        if (opening)
            m_plotFiles->noteAfterOpening = told;
    }
}

}  // namespace tw
