#pragma once
// The one way the program takes a file it reads: only a regular file (or a link to one) is
// opened, and only without waiting, and no more of it is read than a file of its kind can hold.
// A named pipe opened to read waits for a writer (the program would hang in the open), a device
// such as /dev/zero never ends, a folder or a socket holds no text: each is refused at once, as a
// file that cannot be read. The kind is looked at before the open, and again on what was
// opened, so that a name swapped in between is refused too.
// The same rule holds for a file the program adds to (openFileToAppend): a regular file or a new
// one, opened without waiting (a pipe opened to write waits for a reader, a device such as
// /dev/full takes or refuses bytes its own way).

#include "core/RunError.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

namespace tw {

class EngineContext;

// The most bytes a file of each kind the program reads may hold: far past what the program
// itself writes or a person writes by hand, so that no file of the kind meets it, and well short
// of what would exhaust the memory as it is read and turned into text.
namespace FileBound {
// A plot file: its header (settings, drawing list, objects and default macro texts, messages;
// 64 MB is many times the largest the program builds) and at most 10,000,000 points (the most
// the point store holds), each a line of flag, stamp, time, text and tag that the program
// writes in well under 128 bytes.
constexpr qint64 kPlotFile = 64ll * 1024 * 1024 + 10'000'000ll * 128;
// A macro file, a lookup table beside it, a text file filled from the macro folder: texts a
// person writes in the macro editor; a few hundred KB is a very large one.
constexpr qint64 kMacroFile = 16ll * 1024 * 1024;
// A button file: thirteen buttons, each a caption and a line of code.
constexpr qint64 kButtonFile = 1024 * 1024;
// The object editor's reference lists: a line per value, function or control.
constexpr qint64 kReferenceList = 4ll * 1024 * 1024;
// A picture file: the largest picture the picture reader decodes (256 MB of pixels) is never
// stored larger than that, its file being compressed or raw.
constexpr qint64 kPicture = 256ll * 1024 * 1024;
// The settings file: the options, window places, answers kept and the named configuration
// sets, each a few dozen values; a few hundred KB is a very large one.
constexpr qint64 kSettings = 64ll * 1024 * 1024;
// A sound file: a few minutes of uncompressed sound, which the sound player holds whole.
constexpr qint64 kSound = 256ll * 1024 * 1024;
// A data or message log kept whole when it is trimmed (its last line is longer than the kept
// part, under 65 KB): far past the size of a log whose lines are under that.
constexpr qint64 kLogKeptWhole = 1024ll * 1024 * 1024;
// One record (a line) of a data log: a time, a stamp, values and bits a board sent on one line.
// The log itself has no bound (a replay streams it, the store flushing old points).
constexpr qint64 kLogRecord = 1024 * 1024;
}  // namespace FileBound

// Why a file was not read.
enum class FileFault {
    None,
    Missing,     // nothing under the name
    NotAFile,    // a folder, pipe, device or socket
    TooLarge,    // more bytes than the bound of its kind
    Unreadable,  // there, but it could not be opened, read or written (permissions, an I/O error)
};

// Whether the name stands for a regular file or a link to one; looks without opening it.
bool isRegularFile(const QString& nativePath);

// For a name that another reader opens by its path (the sound player): why a file is not to be
// handed to it, looked at without opening it; FileFault::None for a regular file within `bound`.
FileFault lookAtFile(const QString& nativePath, qint64 bound);

// For a file the program is to delete or replace (a log deleted, a log turned over an older
// one): FileFault::None for a regular file (or a link to one) the user may write; Unreadable
// for a read-only one, NotAFile for a folder, pipe, device or socket. Looks without opening it.
FileFault lookAtFileToReplace(const QString& nativePath);

// Opens the file to read, never waiting in the open: `file` is left open on success.
FileFault openRegularFile(const QString& nativePath, QFile& file);

// For a name that another writer opens by its path (the print engine's file): whether there is
// nothing under it (a new file) or a regular file, looked at without opening it.
bool isRegularFileOrNone(const QString& nativePath);

// Opens the file to add to it, never waiting in the open: a regular file (or a link to one), or
// a new one made under the name when there is nothing there. Writes go to its end. On success
// `fd` is the open descriptor (the caller closes it); FileFault::Missing stands for a missing
// folder.
FileFault openFileToAppend(const QString& nativePath, int& fd);
// The same for a path in the system's own encoding, with system calls only: safe on any thread,
// whatever the others are doing (it takes no lock and allocates nothing).
FileFault openFileToAppend(const char* native, int& fd);
// The same, `file` left open on success (it closes the descriptor).
FileFault openFileToAppend(const QString& nativePath, QFile& file);

struct FileBytes {
    QByteArray bytes;
    FileFault fault = FileFault::None;
    explicit operator bool() const { return fault == FileFault::None; }
};

// The file's bytes when it is a regular file of at most `bound` bytes (also when it grows past
// the bound while it is read).
FileBytes readRegularFile(const QString& nativePath, qint64 bound);

// The rest of an open file from where it stands, at most `most` bytes. No more is reserved than
// the file holds (a bound is a cap on what is read, never a size to make room for).
QByteArray readRest(QFile& file, qint64 most);

// The next line of an open file, without its line end (LF, CR LF); none when the line runs past
// `bound` bytes (what was read of it is gone). A line costs what it holds, whatever the bound.
std::optional<QByteArray> readBoundedLine(QFile& file, qint64 bound);

// What the error log is told for a file past its bound, or one of its lines (`line`).
QString tooLargeText(const QString& nativePath, qint64 bound, bool line = false);

// For a reader whose failure is one error text: the bytes, or a throw of RunError(`error`);
// a file past its bound is told in an error-log line under `procName` first, naming the file
// and the bound.
QByteArray readFileOrThrow(EngineContext& app, const QString& procName, const QString& nativePath, qint64 bound,
                           RunError::Kind error);

// The error-log line of a file past its bound, for readers that report their failure their
// own way.
void tellTooLarge(EngineContext& app, const QString& procName, const QString& nativePath, qint64 bound,
                  bool line = false);

}  // namespace tw
