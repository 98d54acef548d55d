// Restoring the defaults (`newplot`): the plot title, statistics, macro variables and drawing
// state cleared; the options dialog's widgets put back (data format and port re-read from the
// per-user settings, colours, widths and axis fixed) and applied; the menus, toolbar buttons,
// bars and time base set; the default macro queued when asked for; the plot reset and the
// window laid out last.

#include "core/App.h"
#include "core/RunError.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "link/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"
#include "ui/MenuTree.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <stdexcept>

namespace tw {

namespace {
const QString kSettings = QStringLiteral("Settings");

// Selects an option button, or clears it when it is the selected one (leaving none selected).
void setOption(QRadioButton* b, bool on)
{
    if (on) {
        b->setChecked(true);
        return;
    }
    if (!b->isChecked())
        return;
    QButtonGroup* g = b->group();
    const bool exclusive = g && g->exclusive();
    if (exclusive)
        g->setExclusive(false);
    b->setChecked(false);
    if (exclusive)
        g->setExclusive(true);
}

void setListIndex(QComboBox* box, int index)
{
    if (index < -1 || index >= box->count())
        throw RunError(RunError::InvalidPropertyValue);
    box->setCurrentIndex(index);
}

void setBox(QCheckBox* box, int value)
{
    if (!OptionsDialog::setValue(box, value))
        throw RunError(RunError::InvalidPropertyValue);
}
}  // namespace

void MainWindow::mnuAutoPoints_Click()
{
    setChecked(QStringLiteral("mnuAutoTime"), false);
    setChecked(QStringLiteral("mnuAutoPoints"), true);
    updatelogging();
}

void MainWindow::mnuResetPntsMax_Click()
{
    setChecked(QStringLiteral("mnuMaxTimeReset"), false);
    setChecked(QStringLiteral("mnuResetPntsMax"), true);
    updateplotbar();
}

void MainWindow::newplot()
{
    ProgramState& st = m_app.state();
    OptionsDialog& opt = m_app.options();
    Plot& plot = m_app.plot();
    SettingsStore& store = m_app.settings();
    // Every statement is a step of its own: a failure writes one error-log line and the restore
    // goes on with the next.
    auto step = [this](const std::function<void()>& body) { trapped(m_app, QStringLiteral("frmmain.newplot"), body); };
    auto hook = [&](const std::function<void()>& h) {
        if (h)
            step(h);
    };
    auto stored = [&](const char* key, const char* def) { return store.get(kSettings, QLatin1String(key), QLatin1String(def)); };
    auto storedBool = [&](const char* key, const char* def) {
        const auto b = toBool(stored(key, def));
        if (!b)
            throw RunError(RunError::TypeMismatch);
        return *b;
    };
    auto storedInt = [&](const char* key, const char* def) {
        const auto n = toNumber(stored(key, def));
        if (!n)
            throw RunError(RunError::TypeMismatch);
        const auto i = cint(*n);
        if (!i)
            throw RunError(RunError::Overflow);
        return *i;
    };
    auto check = [&](const char* item, bool on) { step([&] { setChecked(QLatin1String(item), on); }); };

    // 1-4: title, digital bits, statistics, pointer and time flags.
    step([&] {
        st.PlotTitle.clear();
        setWindowTitle(QString());
    });
    hook(hooks.clearDigitalBits);
    step([&] { plot.stats.clear(0, ChannelStats::kChannels - 1, true); });
    step([&] { m_app.macro().vars().MacPointer = QStringLiteral("0"); });
    hook(hooks.clearFixedTimeMin);
    step([&] {
        m_app.plot().time.historyMode = false;
    });

    // 5: reset, constant drawings cleared, events.
    step([&] { ResetPlot(); });
    step([&] { m_app.drawing().mnuClrDraw_Click(); });
    QCoreApplication::processEvents();

    // 6: main window values.
    step([&] {
        m_app.plot().shiftPercent = 20;
        st.maxShiftPercent = 50;
        st.ValueMask = QStringLiteral("0.0");
        st.rightGraphicsGap = 1;
        plot.topGap = false;
    });
    hook(hooks.clearMacroCall);

    // 7-9: macro variables (the scratch slot kept), min/max/average, date and time in names.
    step([&] {
        MacroVars& v = m_app.macro().vars();
        for (int i = 0; i < 100; ++i)
            v.MacVars[size_t(i)].clear();
        v.MacVarCount = 0;
    });
    hook(hooks.cmdClearMM_Click);
    step([&] { setBox(opt.chkAppendDT, 1); });

    // 10-11: data format from the store, applied.
    step([&] { setOption(opt.optACSII, storedBool("ASCII", "True")); });
    step([&] { setOption(opt.optBinary, storedBool("BINARY", "False")); });
    step([&] { setOption(opt.optParse, storedBool("PARSE", "False")); });
    step([&] { setBox(opt.chkUseChecksum, storedInt("CKSUM", "1")); });
    step([&] { opt.txtBinNum->setText(stored("NUMBYTES", "1")); });
    step([&] { setBox(opt.chkFlush, storedInt("FLUSH", "1")); });
    step([&] { opt.txtParseChar->setText(stored("PCHAR", ",")); });
    step([&] { opt.cmdSetData_Click(); });

    // 12: port settings from the store (the port takes them when the link is next opened).
    step([&] { setListIndex(opt.cboBaud, storedInt("Baud", "5")); });
    step([&] { setListIndex(opt.cboBits, storedInt("Bits", "4")); });
    step([&] { setListIndex(opt.cboParity, storedInt("Parity", "0")); });
    step([&] { setListIndex(opt.cboStopBits, storedInt("StopBits", "0")); });
    step([&] { opt.txtBuffer->setText(stored("Queue", "3000")); });
    step([&] { setBox(opt.chkDTR, storedInt("DTR", "1")); });
    step([&] { setBox(opt.chkRts, storedInt("RTS", "0")); });

    // 13: colour swatches and line widths.
    step([&] {
        setBackColor(opt.PicColorBack, qbColor(15));
        setBackColor(opt.picColorText, qbColor(0));
        setBackColor(opt.picColorGrid, qbColor(2));
        setBackColor(opt.picColormGrid, qbColor(10));
        setBackColor(opt.PicColorAnalog, qbColor(0));
        setBackColor(opt.PicColorDigital, qbColor(9));
    });
    step([&] { setListIndex(opt.cboAWidth, 1); });
    step([&] { setListIndex(opt.cboDWidth, 1); });
    step([&] { setListIndex(opt.cboGridWidth, 0); });

    // 14-15: axis tab, then the stored maximum of points.
    step([&] {
        opt.optSec->setChecked(true);
        opt.txtMaxDataPoints->setText(QStringLiteral("500"));
        opt.txtmin->setText(QStringLiteral("0"));
        opt.txtmax->setText(QStringLiteral("250"));
        opt.txtTimeMin->setText(QStringLiteral("0"));
        opt.txtTimeMax->setText(QStringLiteral("120"));
        opt.txtMult->setText(QStringLiteral("1"));
        opt.txtALines->setText(QStringLiteral("10"));
        opt.txtTLines->setText(QStringLiteral("10"));
    });
    step([&] { opt.txtMaxDataPoints->setText(stored("DPNTS", "500")); });
    QCoreApplication::processEvents();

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
    step([&] { opt.txtAuotSaveTitle->setText(QStringLiteral("ASave")); });
    check("mnuAutoSnap", false);
    step([&] { opt.txtAutoSnap->setText(QStringLiteral("ASave")); });
    check("mnuAutoTime", false);
    check("mnuAutoPoints", true);
    check("mnuAutoPrint", false);
    check("mnuErrT", true);
    check("mnuUseMsgs", false);
    step([&] { tbToolBar->setValue(QStringLiteral("TimeStamp"), 1); });
    check("mnuTimeStamp", true);
    hook(hooks.CloseDatFile);
    check("mnuSavDat", false);
    step([&] { opt.txtDatFileName->setText(QStringLiteral("SDat.txt")); });
    check("mnuSaveMsgs", false);
    step([&] { opt.txtMsgFileName->setText(QStringLiteral("SMsg.txt")); });
    check("mnuShowRedrawing", false);
    check("mnuResetStop", false);
    step([&] { tbToolBar->setValue(QStringLiteral("Stop"), 0); });
    check("mnuShiftLeftMax", false);
    step([&] { tbToolBar->setValue(QStringLiteral("Shift"), 0); });
    check("mnuMaxTimeReset", false);
    check("mnuResetPntsMax", true);
    step([&] { mnuAutoPoints_Click(); });
    check("mnuSquareDig", true);

    // 18-19: time base, shift amounts and their captions.
    step([&] {
        plot.axis.TimeDivisor = 1;
        plot.axis.XAxisLabel = QStringLiteral("Seconds");
        opt.optSec->setChecked(true);
    });
    step([&] {
        st.maxShiftPercent = 50;
        m_app.plot().shiftPercent = 20;
        menuItem(QStringLiteral("mnuShiftvar"))
            ->setText(QStringLiteral("Shift plot amount (") + numText(m_app.plot().shiftPercent) + QStringLiteral("%)"));
        menuItem(QStringLiteral("mnuShiftAamount"))
            ->setText(QStringLiteral("Shift plot amount (") + numText(st.maxShiftPercent) + QStringLiteral("%)"));
    });

    // 20-22: area mode and display marks, background image, macro hooks.
    step([&] {
        plot.PlotAreaMode = 0;
    });
    check("mnuArea1", true);
    check("mnuArea2", false);
    for (const char* item : {"mnuGrid", "mnuDigital", "mnuAnalog", "mnuDrawing", "mnuValues"})
        check(item, true);
    step([&] { m_app.drawing().bimgText.clear(); });
    check("mnuUseDefault", false);
    check("mnuUseA", false);
    check("mnuMacTimed", false);
    hook(hooks.stopMacroTimer);
    check("mnuMacReset", false);
    check("mnuMacClick", false);

    // 23: bars and menus shown ("&Defined" left as it is).
    step([&] {
        tbToolBar->setVisible(true);
        setChecked(QStringLiteral("mnuShowTool"), true);
    });
    step([&] {
        for (const char* m : {"mnuFile", "mnuMacros", "mnuPlot", "mnuView"})
            menuItem(QLatin1String(m))->setVisible(true);
        setChecked(QStringLiteral("mnuShowMenu"), true);
        for (const char* m : {"mnuLogging", "mnuHelp", "mnuAxis"})
            menuItem(QLatin1String(m))->setVisible(true);
        syncMenuBar();
    });
    check("mnuShowStatus", true);
    step([&] { frmT->setVisible(true); });

    // 24: maximum by points; the Axis and Colors tabs applied.
    step([&] { mnuResetPntsMax_Click(); });
    step([&] { opt.OK_Click(); });
    step([&] { opt.cmdColorSet_Click(); });

    // 25-27: user fields, log scale and real time off, flush off, drawing window.
    hook(hooks.resetUserFields);
    check("mnuLogY", false);
    step([&] { setBox(opt.chkLogY, 0); });
    check("mnuRealTime", false);
    step([&] { setBox(opt.chkRealTime, 0); });
    check("mnuCircBuffer", false);
    step([&] { m_app.drawing().setDrawWindowDefaults(); });

    // 28: the default macro takes the place of whatever the buffer held.
    step([&] {
        if (!isChecked(QStringLiteral("mnuNewPStartup")))
            return;
        const QString params = st.startUpParams.isEmpty() ? QString() : u',' + st.startUpParams;
        const QString name = st.StartUpMac.toUpper().remove(QStringLiteral(".TWM"));
        if (st.bracecheck)
            m_app.rawdatain().prepend(QStringLiteral("{!MACR ") + name + params + QStringLiteral("}\r"));
        else
            m_app.rawdatain().setText(QStringLiteral("!MACR ") + name + params + u'\r');
    });

    // 29: a new plot, laid out.
    step([&] { ResetPlot(); });
    step([&] { formResize(); });
}

}  // namespace tw
