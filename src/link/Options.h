#pragma once
// The settings of the options dialog as the engines read and set them, without its widgets:
// the values stay in the dialog's widgets (`OptionsDialog` implements this), so that what the
// user sees and what code sets are one and the same. Setting a check box, an option button or
// a list here runs its change handler, as a user's change would.

#include "core/Palette.h"

#include <QString>
#include <functional>

namespace tw {

class Options {
public:
    // Text boxes, and the editable serial lists whose shown text is the setting.
    enum class Text {
        AnalogMax,        // "Axis": txtmax
        AnalogMin,        // txtmin
        TimeMax,          // txtTimeMax
        TimeMin,          // txtTimeMin
        AnalogMultiplier, // txtMult
        TimeGridLines,    // txtTLines
        AnalogGridLines,  // txtALines
        XAxisLabel,       // txtXlabel
        YAxisLabel,       // txtYLabel
        JpegQuality,      // "Files": txtJPEGQ
        AutoSnapName,     // txtAutoSnap
        AutoSaveTitle,    // txtAuotSaveTitle
        MessageFileName,  // txtMsgFileName
        DataFileName,     // txtDatFileName
        SerialPort,       // "Port": cboCom
        Baud,             // cboBaud
        Bits,             // cboBits
        Parity,           // cboParity
        StopBits,         // cboStopBits
        QueueSize,        // txtBuffer
        TcpHost,          // txtIP
        TcpPort,          // txtPort
        TcpPassword,      // txtPassword
        StartUpParams,    // "Macro": txtSUParams
        BinaryBytes,      // "Data": txtBinNum
        ParseChar,        // txtParseChar
        MaxDataPoints,    // txtMaxDataPoints
        FtpServer,        // "Objects": txtFTPServer
        FtpPort,          // txtFTPPort
        FtpDir,           // txtFTPDir
        FtpProxy,         // txtFTPProxy
        FtpUserName,      // txtFTPUserName
        FtpPassword,      // txtFTPPassword
    };
    virtual QString text(Text box) const = 0;
    virtual void setText(Text box, const QString& text) = 0;
    // The box shows the number in the program's number form (numText).
    virtual void setNumber(Text box, double value) = 0;

    // Check boxes; a value is 0 clear, 1 ticked, 2 greyed.
    enum class Check {
        RealTime,         // "Axis": chkRealTime
        LogY,             // chkLogY
        WholeForm,        // "Files": chkForm
        AppendDateTime,   // chkAppendDT
        MicroEcho,        // "Port": chkMicroEcho
        Dtr,              // chkDTR
        RtsHandshake,     // chkRts (three states)
        RtsAlwaysOn,      // chkRTS_ON (three states)
        NewPlotStartUp,   // "Macro": chkNewPStartup
        UseDefault,       // chkUseDefault
        MacroClick,       // chkMacClick
        PlotMax,          // chkPlotMax
        MacroTimer,       // optMacTimer
        UseChecksum,      // "Data": chkUseChecksum
    };
    virtual int check(Check box) const = 0;
    // A new value runs the box's change handler. A value the box cannot take (2 on a
    // two-state box, anything outside 0..2) returns false and leaves the box as it is.
    virtual bool setCheck(Check box, int value) = 0;

    // The colour swatches of the "Colors" tab.
    enum class Swatch { Grid, MinorGrid, Analog, Digital, Back, Text };
    virtual ColorRef colour(Swatch swatch) const = 0;
    virtual void setColour(Swatch swatch, ColorRef colour) = 0;

    // The line-width lists of the "Colors" tab ("1" to "10").
    enum class Width { Analog, Digital, Grid };
    // The position of the entry equal to `text` regardless of letter case; -1 when none is.
    virtual int findWidth(Width list, const QString& text) const = 0;
    // Chooses the entry at `position` (-1 chooses none).
    virtual void setWidthPosition(Width list, int position) = 0;

    // The link kind: "Serial" rather than "TCP"; choosing runs the option button's handler.
    virtual bool serialChosen() const = 0;
    virtual void chooseSerial(bool serial) = 0;
    // The link settings as the link reads them.
    virtual bool echoMarked() const = 0;         // the echo mark is added to sent text
    virtual QString serialSettings() const = 0;  // "baud,parity,bits,stop bits"
    virtual QString portText() const = 0;        // the port box's text
    virtual bool dtrEnabled() const = 0;
    virtual bool rtsHandshake() const = 0;  // RTS/CTS flow control
    virtual bool rtsAlwaysOn() const = 0;
    virtual QString tcpHost() const = 0;
    virtual QString tcpPortText() const = 0;
    virtual QString tcpPassword() const = 0;
    virtual void setTcpStatus(const QString& text) = 0;
    // The data format option buttons and boxes (their change handlers run).
    virtual void chooseTextInput() = 0;
    virtual void chooseBinaryInput(bool on) = 0;
    // "ASCII" selected (its handler hides the binary and delimiter frames), then, when on, the
    // special-parse choice (its handler shows the delimiter frame).
    virtual void chooseSpecialParse(bool on) = 0;
    virtual void setChecksumBox(bool on) = 0;
    virtual void setBinaryBytesText(const QString& text) = 0;
    // The port box's list. `handler` runs whenever the user drops the list down (a click on
    // the box, F4 or Alt+Down in it), before the list shows.
    virtual void setPortListOpening(std::function<void()> handler) = 0;
    virtual void clearPortList() = 0;
    virtual void addPortListItem(const QString& text) = 0;
    virtual void selectFirstPort() = 0;

    // What the plot reads and writes of the "Axis" tab.
    // The boxes "Analog Min" and "Analog Max" show these texts.
    virtual void showAnalogLimits(const QString& minText, const QString& maxText) = 0;
    // "Use Log Axis" := 1 / 0; runs the box's change handler.
    virtual void setLogCheck(bool on) = 0;
    // The text of the analog grid-line count.
    virtual QString analogLinesText() const = 0;
    // What the maximum rules read of the "Files" tab: the automatic snapshot's name, the
    // automatic save's title and whether the date and time are appended to it.
    virtual QString autoSnapName() const = 0;
    virtual QString autoSaveTitle() const = 0;
    virtual bool appendDateTime() const = 0;
    // The colours chosen for the page background and its text.
    virtual ColorRef pageBackColor() const = 0;
    virtual ColorRef pageTextColor() const = 0;

    // The button bar: button `index` (0..12) takes a caption and the code it queues.
    virtual void setButton(int index, const QString& caption, const QString& code) = 0;
    // Index, caption and code of button i as a "!BUTC" line carries them: Str(i) "," caption
    // "," code.
    virtual QString buttonDefinition(int index) const = 0;
    // Queues the whole text of a button file in front of the receive buffer (its lines ending
    // in CR), so that its "!BUTC" lines run next. A file that cannot be read is reported with
    // the error context "Button file does not exist " and the name; nothing is queued.
    virtual void openButtonFile(const QString& file) = 0;

protected:
    ~Options() = default;
};

}  // namespace tw
