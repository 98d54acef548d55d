#pragma once
// The values window `frmValues` ("Values"): tab "Ch 0" with the last channel-0 value and its
// running maximum, minimum and average, tab "Data" with the ten user data boxes and their
// captions, tab "Pntr" with the mouse pointer in the coordinate notations. Created at start,
// hidden; the user's close only hides it.
//
// The channel-0 read-outs are kept as figures for every plotted line and become box texts
// only when they can be seen: where a pass lets events run and at its end (showReadouts),
// while the window is shown; a hidden window gets all of them at once when it is shown.

#include "core/Palette.h"

#include "core/Windows.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tw {

class App;
struct CursorReadOut;

class ValuesWindow : public QWidget, public UserFields {
    Q_OBJECT
public:
    explicit ValuesWindow(App& app, QWidget* parent = nullptr);

    void Form_Load();    // placement from section "Values"
    void Form_Unload();  // placement saved (not while minimised)

    // "Clear Min/Max/Ave": the five boxes emptied, the figures 0, then the channel statistics
    // cleared (CMM).
    void cmdClearMM_Click() override;
    // "Show Grid": ticked draws the grid on the object area `PicBack`; unticked clears it.
    void chkBakcGrid_Click();
    bool clearOnReset() const;  // "Clear min/max on reset"
    // Ticks or unticks "Clear min/max on reset" (CMMR), as a user's click would.
    void setClearOnReset(bool on) override;
    // User field i (0 to 9) := value, shown in its box; field 0 also in the main window's
    // user data box.
    void setUserField(int i, const QString& value) override;
    // The label of user field i (0 to 9).
    void setFieldLabel(int i, const QString& text) override;

    // The data boxes: i is the box (0 to 9), code the character code of the key.
    void txtGetD_GotFocus(int i);
    bool txtGetD_KeyPress(int i, int code);
    void txtGetD_LostFocus(int i);
    // The defaults: captions "Data " & i, boxes "0", user fields "0".
    void resetUserFields();

    // Channel 0 of a plotted data line: v the value as plotted at the current line time.
    void showAnalogValue(double v);
    // Writes the figures taken since the last call into the "Ch 0" boxes while the window is
    // shown; hidden, they wait for the show.
    void showReadouts();
    // "Plot Pointer" and the "Pntr" boxes show the cursor read-outs.
    void showReadOut(const CursorReadOut& readOut);
    // The five boxes txtMaxTime, txtMaxVal, txtMinTime, txtMinVal, txtAverage (a plot file).
    void setValueBoxes(const QStringList& texts);

    // The figures behind the read-outs.
    double ValuesMax = 0;
    double ValuesMin = 0;

    QTabWidget* SSTab1 = nullptr;
    // Tab "Ch 0".
    QLineEdit *txtDataVal = nullptr, *txtDataTime = nullptr;
    QLineEdit *txtPlotVal = nullptr, *txtPlotTime = nullptr;
    QLineEdit *txtMaxVal = nullptr, *txtMaxTime = nullptr;
    QLineEdit *txtMinVal = nullptr, *txtMinTime = nullptr;
    QLineEdit* txtAverage = nullptr;
    QPushButton* cmdClearMM = nullptr;
    QCheckBox* chkRstMMClear = nullptr;
    // Tab "Data".
    std::array<QLineEdit*, 10> lblData{};
    std::array<QLineEdit*, 10> txtGetD{};
    QPushButton* Command1 = nullptr;
    // Tab "Pntr".
    QLineEdit *txtXR = nullptr, *txtYR = nullptr, *txtXA = nullptr, *txtYA = nullptr;
    QLineEdit *txtXO = nullptr, *txtYO = nullptr, *txtXP = nullptr, *txtYP = nullptr;
    QLineEdit *txtBackX = nullptr, *txtBackY = nullptr;
    QCheckBox* chkBakcGrid = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // Form_QueryUnload: the close only hides
    void showEvent(QShowEvent* e) override;    // the read-outs kept while hidden

private:
    // Writes the figures taken since the last write, shown or not.
    void writeReadouts();
    // One read-out waiting for its box: the value, the line time and the mask it had.
    struct Figure {
        bool pending = false;
        double value = 0;
        double time = 0;
        QString mask;
    };
    // txtDataTime's text of a line time, and the time text of a new extreme.
    QString timeText(double t) const;
    QString extremeTimeText(double t) const;

    App& m_app;
    Figure m_last;
    Figure m_max;
    Figure m_min;
    double m_average = 0;
    // Whether the maximum and minimum boxes are empty (after a clear): the next value then
    // becomes the extreme whatever it is.
    bool m_maxEmpty = true;
    bool m_minEmpty = true;
};

}  // namespace tw
