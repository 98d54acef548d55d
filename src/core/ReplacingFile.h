#pragma once
// The one way the program writes a file that replaces another whole (a plot file, a trimmed
// log, a filled template, a macro or button file, a snapshot). The new bytes go to a file of
// their own in the old one's folder, without a name while it is written where the file system
// allows it (a program killed halfway leaves nothing behind); every write, the sync of the data
// to the disk and the close are checked, and only when all of them went through does the new
// file take the old one's name, in one rename. Until then the
// old file keeps every byte: a full disk, a quota or a file size limit met halfway leaves it as
// it was, and the file beside it is removed. (A write that only reaches a buffer can fail
// later, at the close, where nobody looks: the writes here go straight to the system.)
//
// A replaced file's permissions carry over; a new file gets the usual ones (read and write for
// all, less the process's mask). A name that is a symbolic link writes the file it points to.

#include <QByteArray>
#include <QString>

namespace tw {

class ReplacingFile {
public:
    // `nativePath`: a path of this system.
    explicit ReplacingFile(const QString& nativePath);
    ~ReplacingFile();  // a file aside that was not put in place is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the file aside. False when it cannot be made (a missing folder, a folder that may
    // not be written, an existing file that is read-only (isReadOnly), or anything there that is
    // not a regular file: a folder, a device, a pipe, a socket); nothing is made then, and it may
    // be tried again.
    bool open();
    // Appends bytes to the file aside. False once any bytes could not be written, and for
    // every call after that.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs the file aside to the disk, closes it and puts it in place of the old one. False
    // when it was not open, or any write, the sync, the close or the rename failed: the old file is untouched and nothing is
    // left beside it.
    bool commit();

    // The whole of `bytes` in place of the file: open, write and commit, with their answer.
    static bool replace(const QString& nativePath, const QByteArray& bytes);

    // The one rule of every writer that replaces a file of the user's or adds to one: a file
    // this user may not write, or one without its owner's write permission, is read-only, and
    // stays as it is also for a user whom the system would let write it (an administrator).
    // False when there is no such file.
    static bool isReadOnly(const QString& nativePath);

private:
    void discard();
    int createAside(const QByteArray& stem, int mode);
    bool nameAside();

    QString m_path;
    QByteArray m_target;  // the encoded name the new file takes
    QByteArray m_aside;   // the encoded name of the file aside while it has one
    int m_fd = -1;
    bool m_failed = false;
};

// The file's data (and the size that reaches it) on the disk, not only in the system's cache:
// fdatasync, tried again when a signal cut it short. False when the disk did not take it.
bool syncData(int fd);

}  // namespace tw
