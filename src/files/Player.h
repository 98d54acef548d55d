#pragma once
// Stored-data playback. `PlayData` replays the stored points into the visible plot up to a
// position, going on from where the previous call stopped; the player window drives it step by
// step. The player reaches its window only through `PlayerView`, which the program sets.

#include "plot/PointReplay.h"

#include <QString>
#include <optional>

namespace tw {

class EngineContext;
class PictureBox;

// Kept from one call of PlayData to the next; a new plot does not reset it, the window's Reset
// does (rewind).
struct PlaybackState {
    std::optional<int> lastPos;  // the position the previous call reached; empty before the first
    ReplayCursor cursor;         // prevX, prevY, analogStarted, prevDigitalTime
};

// The player window as the player and its instructions reach it: the program sets the one it
// shows (the window itself lives with the other windows).
class PlayerView {
public:
    virtual ~PlayerView() = default;
    // "&Data Player" and the toolbar's "Player": unload, then load and show anew.
    virtual void mnuDatPlayer_Click() = 0;
    // The unload: placement saved, the plot view back, playerOpen False, redraw; the window
    // itself goes once no loop of its own runs.
    virtual void unload() = 0;
    // The player instructions (see Player).
    virtual void play(int position) = 0;
    virtual void playOn() = 0;
    virtual void movePosition(int position) = 0;
    virtual void stopPlaying() = 0;
    // Whether the window's Play runs: loaded, its button saying "Pause". A Stop (the button
    // clicked, "!SPLR", the window closed) ends it.
    virtual bool playing() const = 0;
    // The read-outs of the replayed point, its stored text and its stamp line: written only
    // while the window is loaded (a window closed during a replay is not brought back by it).
    virtual void showPointData(const QString& text) = 0;
    virtual void showPointStamp(const QString& text) = 0;
};

class Player {
public:
    explicit Player(EngineContext& app);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    PlaybackState playback;

    // The main window's `PlayData`: replays the stored points from the last position up to
    // Datapos (noPlot 0), or only moves the position (any other noPlot draws nothing; -1 makes a
    // fresh start jump to Datapos). Going back clears the plot and starts from point 0. Every
    // statement is trapped as "frmmain.PlayData".
    void PlayData(int Datapos, int noPlot);
    // The window's Reset: the replay's position back to 0. Nothing is drawn or cleared now; the
    // next call starts afresh from the first point (cleared, the grid drawn, no segment from
    // the point reached before), whatever plot that point belonged to.
    void rewind();

    // The player window, set by the program; without one the window's operations do nothing.
    void setView(PlayerView* view) { m_view = view; }
    // The window's unload and "&Data Player" (see PlayerView).
    void unload();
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

    // The longest wait a point's pause ("^PAUS n") makes in a Play, in milliseconds.
    static constexpr int kPlayPauseMostMs = 2000;

private:
    // The pause a drawn point asked for: at most kPlayPauseMostMs, the program's events handled
    // meanwhile, ended at once when the Play stops; none outside a Play.
    void playPause(int ms);

    EngineContext& m_app;
    PointReplay m_points;
    PlayerView* m_view = nullptr;
};

}  // namespace tw
