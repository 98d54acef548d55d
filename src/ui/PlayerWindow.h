#pragma once
// The player window `frmPlayer` ("Player"): a small modeless window that browses folders of
// plots, pictures, sounds and text files and shows the chosen file in the main window, and
// plays the stored points of the open plot step by step (8 points every 0.2 s) through the
// main window's PlayData. The caption of the Play button is the playing state: "Pause" while
// playing, "Play" while idle.

#include "files/Player.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace tw {

class App;

class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    PlayerWindow(App& app, Player& player);
    ~PlayerWindow() override;

    // --- Playback (public: the player instructions call them).
    // Play / Pause: from idle starts the step loop and returns when it has ended; while
    // playing switches back to idle, which the running loop sees at its next test.
    void cmdPlay_Click();
    // A click on the position slider: the position moves to its value without drawing.
    void hscdatapos_Click();
    // The step loop: while the position is below the slider's maximum and the caption is
    // "Pause", 8 points further, PlayData, window events, 0.2 s without events.
    void PlayData();
    bool playing() const;
    // True once the window is unloaded: a running loop ends at its next test.
    bool unloaded() const { return m_unloaded; }
    // Loops of this window on the stack (the window is not deleted while one runs).
    int loopDepth() const { return m_loopDepth; }

    // --- Lifetime.
    void Form_Load();
    void Form_Resize();
    // The unload's steps (the window itself is deleted by its owner).
    void Form_Unload();
    void markUnloaded() { m_unloaded = true; }

    // --- File browser and previews.
    void Drive1_Change();
    void Dir1_Change();
    void Command1_Click();  // "Macro"
    void Command2_Click();  // "Media"
    void Command3_Click();  // "Data"
    void File1_Click();
    void File1_DblClick();
    void cmdOpen_Click();
    void cmdSnapShot_Click();
    void optPage_Click();
    void optPage1_Click();
    void cmdReset_Click();
    void hscspeed_Change();
    // The main window shows the plot pages again (picture view hidden).
    void showPlotView();
    // The slider fitted to the stored points (DatPointer at least 1).
    void setUpPositionSlider();
    // The read-outs of the replayed point: its stored text and its stamp line.
    void showPointData(const QString& text);
    void showPointStamp(const QString& text);
    // Ticks "Loop".
    void setLoop(bool on);

    // The browsed folder (a path of this system); setting it fails when it cannot be listed.
    QString dirPath() const { return m_dirPath; }
    void setDirPath(const QString& path);
    // The folder File1 lists.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path);
    // The selected file's name in File1 (empty: none).
    QString fileName() const;
    // Selects a file of File1 by name; false when it is not listed.
    bool selectFile(const QString& name);

    // Controls (the names the program uses for them).
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* cmdOpen = nullptr;
    QCheckBox* chkStretch = nullptr;
    QPushButton* cmdSnapShot = nullptr;
    QRadioButton* optPage = nullptr;
    QRadioButton* optPage1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtData = nullptr;
    QLineEdit* txtPoint = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdReset = nullptr;
    QCheckBox* chkLoop = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* hscdatapos = nullptr;
    QLabel* Label2 = nullptr;
    QSlider* hscspeed = nullptr;
    QTimer* Timer1 = nullptr;  // holds the delay setting; never started

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void setBusy(bool on);
    QString fullName(const QString& name) const;
    void fillDirList();
    // The lists go to folder (a path in the program's form), else to fallback; when that fails
    // too, failure is written to the error log.
    void goToFolder(const QString& folder, const QString& fallback, const QString& failure);

    App& m_app;
    Player& m_player;
    QString m_dirPath;
    QString m_filePath;
    bool m_unloaded = false;
    bool m_busyCursor = false;
    int m_loopDepth = 0;
};

// The player window as the player reaches it: loaded on first use (hidden) or shown by
// "&Data Player", and never destroyed under its own running loop: an unload during playback ends
// the loop at its next test and the window goes afterwards.
class PlayerWindowOwner final : public PlayerView {
public:
    PlayerWindowOwner(App& app, Player& player);
    ~PlayerWindowOwner() override;
    PlayerWindowOwner(const PlayerWindowOwner&) = delete;
    PlayerWindowOwner& operator=(const PlayerWindowOwner&) = delete;

    // The loaded window, or null.
    PlayerWindow* loaded() const;
    // The window, loaded (hidden) when it is not.
    PlayerWindow& form();

    void mnuDatPlayer_Click() override;
    void unload() override;
    // PLAY: the window loaded, the position moved there (held within 0 and the stored points)
    // and played in a loop; returns when the loop has ended or the window was closed meanwhile.
    // PPLR: played on from the position. MPLR: the position moved without drawing. SPLR:
    // playing stops at the next step.
    void play(int position) override;
    void playOn() override;
    void movePosition(int position) override;
    void stopPlaying() override;
    bool playing() const override;
    void showPointData(const QString& text) override;
    void showPointStamp(const QString& text) override;

private:
    App& m_app;
    Player& m_player;
    QPointer<PlayerWindow> m_form;
};

}  // namespace tw
