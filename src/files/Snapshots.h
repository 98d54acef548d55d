#pragma once
// Snapshots: JPEG pictures of the visible plot page, or of the whole main window while "Save/
// Print/snap entire form" is checked, and clipboard copies of the same pictures. The window
// capture made here also serves printing.

#include "files/DibSection.h"
#include "files/FileGuard.h"

#include <QImage>
#include <QString>
#include <memory>

namespace tw {

class EngineContext;

class Snapshots {
public:
    explicit Snapshots(EngineContext& app);
    ~Snapshots();

    // Who takes a snapshot: an instruction with its own name; the user ("Take Snapshot", the
    // player's "SnapShot") or the plot at its maximum, both with the box's name.
    enum class Road { Instruction, User, Maximum };

    // Writes the snapshot named `snapname` (trimmed first; a bare or relative name, or a path
    // or full path; no ".jpg"). On success `snapname` becomes the written file's name without
    // its folder; on failure it stays trimmed, the failure's description goes to the log list
    // and status panel 2 shows "Snapshot Error". The picture is the one shown when it is
    // called; the file-access guard is asked about the very file to be written before it is
    // written: for an instruction always; else (the box's name) unless that file, without its
    // date and time, is the one the guard last allowed for the box. Once the guard has refused
    // that file, the maximum takes none there without asking (the user's own snapshot asks
    // again) until the name is given anew (forgetRefusal) or the name stands for another file.
    // A refusal writes and reports nothing. Never throws.
    void snapshot(QString& snapname, Road road = Road::User);

    // "!NAMS": the guard's judgement of a name for the box that the snapshot at the maximum,
    // "Take Snapshot" and the player take theirs from, on the file snapFile(snapname, false)
    // as the window shows things now. True when allowed; that file is then the one allowed.
    // The name given anew, the refusal at the maximum is forgotten.
    bool allowsBoxName(const QString& snapname);
    // The box's name set anew by the user: the maximum asks again about a file refused before.
    void forgetRefusal() { m_refused.clear(); }

    // The file a snapshot named `snapname` goes to as the window shows things now: the
    // documents folder for the whole window and page 0, the program's data folder for page 1;
    // ".jpg" after the name and, while "Append Date and Time to file names" is ticked and
    // `stamped`, the date and time of now before it. "!NAMS" asks the guard about this file
    // unstamped: the stamp changes neither its folder nor its type.
    GivenFile snapFile(const QString& snapname, bool stamped) const;

    // The capture of the main window as it appears on the screen (what covers it included),
    // into the capture surface `pictest`; the widget's own rendering where the screen cannot be
    // read. Throws when no picture results or the size leaves the 16-bit range.
    const QImage& windowCapture();

    // "Snapshop to Clipboard": page 0's image, or the window capture while mnuForm is checked.
    // A failure reports as a failed snapshot does. Never throws.
    void mnuClipboard_Click();

    // The JPEG quality box read as a 32-bit whole number: a text that is no number fails.
    static int qualityOf(const QString& text);

    // The shared picture converter, made on first use (the object snapshot uses it too).
    cDIBSection& SnapDib();

    // Full path and file name of the last snapshot (the macro values "SNAP" and "SNAPNAME"),
    // set before the file is written.
    QString LastSnapPath;
    QString LastSnapName;
    // The capture surface: the picture being converted.
    QImage pictest;

private:
    void reportFailure();
    // The folder of snapFile.
    QString snapFolder() const;
    // The guard's judgement of `written`, the file of the box's name whose unstamped file is
    // `unstamped`: not asked when that is m_allowed; a file it allows becomes m_allowed, one
    // it refuses m_refused.
    bool boxNameAllowed(const QString& unstamped, const GivenFile& written);

    // The unstamped file the guard last allowed for the box's name: the page shown decides
    // the folder, so the same name judged while one page was shown may be written in another.
    QString m_allowed;
    // The unstamped file the guard last refused for the box's name: the maximum, which comes
    // again and again while the board's lines run, does not ask about it again.
    QString m_refused;

    EngineContext& m_app;
    std::unique_ptr<cDIBSection> m_snapDib;
};

}  // namespace tw
