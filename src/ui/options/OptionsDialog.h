#pragma once
// The options dialog `frmOptions` ("Configuration"): most settings of the program live as the
// values of its widgets. It is created at start-up, loaded hidden (its load reads the per-user
// settings into the widgets, fills the button bar, holds the splash and loads the main window)
// and stays loaded for the whole run; closing it only hides it. Check boxes, option buttons and
// lists run their change handlers when code sets them, as a user's change would. The engines
// read and set the settings through `Options`; windows and tests may reach the widgets.

#include "core/Clock.h"
#include "core/Palette.h"
#include "core/Shell.h"
#include "link/Options.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tw {

class App;

class OptionsDialog : public QWidget, public Options {
    Q_OBJECT
public:
    explicit OptionsDialog(App& app, QWidget* parent = nullptr);

    // The load (start-up stage 2); its last step loads the main window.
    void Form_Load();
    // Saves the dialog's placement unless minimised (run when the program ends).
    void Form_Unload();

    // The plot's scales, axis settings and colours take the start-up values.

    // The apply operations of the "Data", "Axis" and "Colors" tabs.
    void cmdSetData_Click();
    void OK_Click();
    void cmdColorSet_Click();
    // "Set as Default" of the "Data" tab (the apply, then the stored defaults) and "Set as
    // default" of the serial and of the TCP frame.
    void cmdDataSet_Click();
    void cmdDefault_Click();
    void cmdTCPDef_Click();
    // "Set as Default" of the FTP settings; the password goes to the secret store.
    void cmdFTPSet_Click();
    // "Start New Plot": the program's defaults restored, without a question.
    void cmdNewPlot_Click();

    // Choosing colours: a palette swatch `picColor(i)` is dragged onto a target swatch, which
    // takes the dragged widget's background colour; the plot changes at the next "Set". The
    // drag carries that colour as its data; data without a colour changes nothing.
    static QMimeData* swatchDragData(const QWidget* dragged);
    void picColorGrid_DragDrop(const QMimeData& source);
    void picColormGrid_DragDrop(const QMimeData& source);
    void PicColorAnalog_DragDrop(const QMimeData& source);
    void PicColorDigital_DragDrop(const QMimeData& source);
    void PicColorBack_DragDrop(const QMimeData& source);
    void picColorText_DragDrop(const QMimeData& source);

    // Check box value: 0 clear, 1 ticked, 2 greyed. Setting a new value runs the box's change
    // handler. A value the box cannot take (2 on a two-state box, anything outside 0..2)
    // returns false and leaves the box as it is.
    static int value(const QCheckBox* box);
    static bool setValue(QCheckBox* box, int value);
    // List position of a drop-down list: the place of the text the box shows (the chosen
    // entry, or the entry equal to a text typed or set by code); -1 when nothing is chosen.
    static int listIndex(const QComboBox* box);

    // Options.
    QString text(Text box) const override;
    void setText(Text box, const QString& text) override;
    void setNumber(Text box, double value) override;
    int check(Check box) const override;
    bool setCheck(Check box, int value) override;
    ColorRef colour(Swatch swatch) const override;
    void setColour(Swatch swatch, ColorRef colour) override;
    int findWidth(Width list, const QString& text) const override;
    void setWidthPosition(Width list, int position) override;
    bool serialChosen() const override;
    void chooseSerial(bool serial) override;
    bool echoMarked() const override;
    QString serialSettings() const override;
    QString portText() const override;
    bool dtrEnabled() const override;
    bool rtsHandshake() const override;
    bool rtsAlwaysOn() const override;
    QString tcpHost() const override;
    QString tcpPortText() const override;
    QString tcpPassword() const override;
    void setTcpStatus(const QString& text) override;
    void chooseTextInput() override;
    void chooseBinaryInput(bool on) override;
    void chooseSpecialParse(bool on) override;
    void setChecksumBox(bool on) override;
    void setBinaryBytesText(const QString& text) override;
    void setPortListOpening(std::function<void()> handler) override;
    void clearPortList() override;
    void addPortListItem(const QString& text) override;
    void selectFirstPort() override;
    void showAnalogLimits(const QString& minText, const QString& maxText) override;
    void setLogCheck(bool on) override;
    QString analogLinesText() const override;
    QString autoSnapName() const override;
    QString autoSaveTitle() const override;
    bool appendDateTime() const override;
    ColorRef pageBackColor() const override;
    ColorRef pageTextColor() const override;
    void setButton(int index, const QString& caption, const QString& code) override;
    QString buttonDefinition(int index) const override;
    void openButtonFile(const QString& file) override;
    // The port box.
    QWidget* portBox() const;

    // The defaults a new plot puts back, statement by statement: each statement runs through
    // `step`, which traps its failure so that the restore goes on with the next one. Data
    // format and port settings come from the stored defaults ("Set as Default"), the rest is
    // fixed. Check boxes and option buttons run their change handlers.
    using RestoreStep = std::function<void(const std::function<void()>&)>;
    void restoreAppendDate(const RestoreStep& step);    // "Append Date and Time…" ticked
    void restoreDataFormat(const RestoreStep& step);    // the "Data" tab, then applied
    void restorePortSettings(const RestoreStep& step);  // the serial frame but its port
    void restoreColors(const RestoreStep& step);        // colour swatches and line widths
    void restoreAxis(const RestoreStep& step);          // the "Axis" tab, then the stored maximum of points
    enum class FileName { AutoSave, AutoSnap, DataFile, MessageFile };
    void restoreFileName(const RestoreStep& step, FileName which);
    void restoreSeconds();  // the time unit "Seconds" selected
    void restoreLogAxis(const RestoreStep& step);   // "Use Log Axis" cleared
    void restoreRealTime(const RestoreStep& step);  // "Real Time" cleared

    // Placement in twips.
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;

    // Button bar.
    void macbuttonload();
    void cmdMacButton_Click(int index);
    static QString defaultButtonCaption(int index);
    static QString defaultButtonCode(int index);
    // Opens the button file named in CommonDialog1 (see openButtonFile).
    void openBTN();
    // The 13 lines of a button file, each ending CR LF.
    QString buttonFileText() const;
    // A release of the right mouse button on button `index` opens the button editor for it.
    void cmdMacButton_MouseUp(int index, Qt::MouseButton button);
    // The "Buttons" tab's commands: "Load", "Save", "Set as Default", "Load Default".
    void cmdStandard_Click();
    void cmdSetButtons_Click();
    void cmdDefSet_Click();
    void cmdDefLoad_Click();

    // Change handlers.
    void optSer_Click();
    void optTCP_Click();
    void optACSII_Click();
    void optBinary_Click();
    void optParse_Click();
    void optSec_Click();
    void optMin_Click();
    void optHr_Click();
    void chkLogY_Click();
    void chkFlush_Click();
    void chkForm_Click();
    void SSTab1_LostFocus();

    QTabWidget* SSTab1 = nullptr;
    // Axis
    QLineEdit *txtmax = nullptr, *txtmin = nullptr, *txtTimeMax = nullptr, *txtTimeMin = nullptr;
    QRadioButton *optSec = nullptr, *optMin = nullptr, *optHr = nullptr;
    QLineEdit *txtMult = nullptr, *txtTLines = nullptr, *txtALines = nullptr;
    QLineEdit *txtXlabel = nullptr, *txtYLabel = nullptr;
    QCheckBox *chkRealTime = nullptr, *chkLogY = nullptr;
    QPushButton* cmdOK = nullptr;
    QString keptAxisLimits[2];  // the other scale's maximum and minimum
    // Colors
    std::array<QLabel*, 16> picColor{};
    QLabel *picColorGrid = nullptr, *picColormGrid = nullptr, *PicColorAnalog = nullptr;
    QLabel *PicColorDigital = nullptr, *PicColorBack = nullptr, *picColorText = nullptr;
    QComboBox *cboAWidth = nullptr, *cboDWidth = nullptr, *cboGridWidth = nullptr;
    QPushButton* cmdColorSet = nullptr;
    // Files
    QCheckBox *chkForm = nullptr, *chkAppendDT = nullptr;
    QLineEdit *txtJPEGQ = nullptr, *txtAutoSnap = nullptr, *txtAuotSaveTitle = nullptr;
    QLineEdit *txtMsgFileName = nullptr, *txtDatFileName = nullptr;
    // Port
    QRadioButton *optSer = nullptr, *optTCP = nullptr;
    QCheckBox* chkMicroEcho = nullptr;
    QGroupBox* frmSerial = nullptr;
    QComboBox *cboCom = nullptr, *cboBaud = nullptr, *cboBits = nullptr, *cboParity = nullptr, *cboStopBits = nullptr;
    QLineEdit* txtBuffer = nullptr;
    QCheckBox *chkDTR = nullptr, *chkRts = nullptr, *chkRTS_ON = nullptr;
    QPushButton* cmdDefault = nullptr;
    QGroupBox* frmTCP = nullptr;
    QLineEdit *txtIP = nullptr, *txtPort = nullptr, *txtPassword = nullptr;
    QPushButton* cmdTCPDef = nullptr;
    QLabel* lblStatus = nullptr;
    // Macro (not offered to the user)
    QCheckBox *chkUseStartup = nullptr, *chkNewPStartup = nullptr, *chkUseDefault = nullptr;
    QCheckBox *chkMacClick = nullptr, *chkPlotMax = nullptr, *optMacTimer = nullptr;
    QLineEdit *txtSUMacro = nullptr, *txtSUParams = nullptr, *txtMacTimerInt = nullptr;
    QPushButton *cmdSelSUMacro = nullptr, *cmdNewPlot = nullptr, *cmdEditMac = nullptr;
    // Data
    QRadioButton *optACSII = nullptr, *optBinary = nullptr, *optParse = nullptr;
    QGroupBox *frmBinary = nullptr, *frmParse = nullptr;
    QCheckBox* chkUseChecksum = nullptr;
    QLineEdit *txtBinNum = nullptr, *txtParseChar = nullptr;
    QCheckBox* chkFlush = nullptr;
    QLineEdit* txtMaxDataPoints = nullptr;
    QPushButton *cmdSetData = nullptr, *cmdDataSet = nullptr;
    // Objects (not offered to the user)
    QLineEdit* txtParams = nullptr;
    QLineEdit *txtFTPServer = nullptr, *txtFTPPort = nullptr, *txtFTPDir = nullptr, *txtFTPProxy = nullptr;
    QLineEdit *txtFTPUserName = nullptr, *txtFTPPassword = nullptr;
    QPushButton* cmdFTPSet = nullptr;
    // Buttons
    std::array<QPushButton*, 13> cmdMacButton{};
    std::array<QString, 13> MacButtonCode;
    int MacButtonEditIndex = 0;  // the button whose editor is open
    CommonDialogState CommonDialog1;  // the button file to load
    QPushButton *cmdStandard = nullptr, *cmdSetButtons = nullptr, *cmdDefSet = nullptr, *cmdDefLoad = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildAxisTab();
    void buildColorsTab();
    void buildFilesTab();
    void buildPortTab();
    void buildMacroTab();
    void buildDataTab();
    void buildObjectsTab();
    void buildButtonsTab();
    void wireButtonBar();
    QString buttonFolder() const;
    void connectHandlers();
    void wireApplyButtons();
    // Enables a command button and runs `command` on its click, its failure trapped under `proc`.
    void wireCommand(QPushButton* b, const char* proc, void (OptionsDialog::*command)());
    void wireSwatches();
    bool swatchEvent(QLabel* swatch, QEvent* e);
    void takeDraggedColour(QLabel* target, const QMimeData& source);
    void storeSetting(const char* key, const QString& text);
    void macroBoxChanged(QCheckBox* box, const char* menuItem);
    void place();
    // The widget behind a setting (a text setting is a line box or an editable list).
    QLineEdit* lineBoxOf(Text box) const;
    QComboBox* listBoxOf(Text box) const;
    QCheckBox* boxOf(Check box) const;
    QLabel* swatchOf(Swatch swatch) const;
    QComboBox* widthListOf(Width list) const;
    // The user drops the port list down: a click on the box, F4 or Alt+Down in it.
    bool portListOpens(QObject* watched, QEvent* e) const;
    void readLinkSettings();
    void setPlotSettings();
    // A stored queue size ("Queue") into txtBuffer. One the program cannot use leaves the
    // default instead, and the result is false.
    static constexpr const char* kQueueDefault = "3000";
    bool setStoredQueueSize(const QString& stored);
    // A stored maximum of points ("DPNTS", cleaned as data) into txtMaxDataPoints; one the plot's
    // store cannot hold fails as the store does ("Out of memory") and leaves the box. One that
    // keeps no point (below 1, or no number) leaves the box too, and the result is false.
    bool setStoredMaxPoints(const QString& stored);
    // A stored port ("Portnum", "FTPPORT", cleaned as data) into its box; one no connection can
    // be made to leaves the box, and the result is false.
    static bool setStoredPort(QLineEdit* box, const QString& stored);

    App& m_app;
    std::function<void()> m_portListOpening;
    QLabel* m_pressedSwatch = nullptr;  // the palette swatch a drag may start from
    QPoint m_pressPos;
};

}  // namespace tw
