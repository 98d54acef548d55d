#pragma once
// Stored-data playback and the player window's lifetime. `PlayData` replays the stored points
// into the visible plot up to a position, going on from where the previous call stopped; the
// player window (PlayerWindow) drives it step by step. The window is loaded on first use
// (hidden) or shown by "&Data Player", and never destroyed under its own running loop: an
// unload during playback ends the loop at its next test and the window goes afterwards.

#include "plot/PointReplay.h"

#include <QPointer>
#include <optional>

namespace tw {

class App;
class PictureBox;
class PlayerWindow;

// Kept from one call of PlayData to the next; a new plot does not reset it.
struct PlaybackState {
    std::optional<int> lastPos;  // the position the previous call reached; empty before the first
    ReplayCursor cursor;         // prevX, prevY, analogStarted, prevDigitalTime
};

class Player {
public:
    explicit Player(App& app);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    PlaybackState playback;

    // The main window's `PlayData`: replays the stored points from the last position up to
    // Datapos (noPlot 0), or only moves the position (any other noPlot draws nothing; -1 makes a
    // fresh start jump to Datapos). Going back clears the plot and starts from point 0. Every
    // statement is trapped as "frmmain.PlayData".
    void PlayData(int Datapos, int noPlot);

    // The loaded window, or null.
    PlayerWindow* loaded() const;
    // The window, loaded (hidden) when it is not.
    PlayerWindow& form();
    // The unload: placement saved, the plot view back, playerOpen False, redraw; the window
    // itself goes once no loop of its own runs.
    void unload();
    // "&Data Player" and the toolbar's "Player": unload, then load and show anew.
    void mnuDatPlayer_Click();

    // The player instructions. PLAY: the window loaded, the position moved there (held within
    // 0 and the stored points) and played in a loop; returns when the loop has ended or the
    // window was closed meanwhile. PPLR: played on from the position. MPLR: the position moved
    // without drawing. SPLR: playing stops at the next step.
    void play(int position);
    void playOn();
    void movePosition(int position);
    void stopPlaying();

    // The player's image area (the main window's `PicImage`), set by the program.
    PictureBox* PicImage = nullptr;

private:
    App& m_app;
    PointReplay m_points;
    QPointer<PlayerWindow> m_form;
};

}  // namespace tw
