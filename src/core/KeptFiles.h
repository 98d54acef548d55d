#pragma once
// Files read again and again (the macro file that every data line's routine comes from) kept
// in memory: a read costs a look at the file's and its folders' stamps, not the case-resolving
// folder scan and the read, as long as nothing on disk changed. A file that could not be read
// costs nothing until a short while has passed on the program's clock.

#include "core/Paths.h"
#include "core/RegularFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <QStringList>
#include <vector>

namespace tw {

class Clock;

// The size, times and identity of a file or folder as the file system gives them.
struct PathStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const PathStamp&) const = default;

    static PathStamp of(const QString& nativePath);
    // Far enough before `readNs` (the real time a read began) that a later change shows in the
    // stamp: file system times step coarsely (up to 2 s on some, a clock tick on most), and a
    // change within the step of the one seen, of the same size, would leave every field as it was.
    bool settledBefore(qint64 readNs) const;
};

class KeptFiles {
public:
    // How long a failed read stands, in milliseconds of the program's clock: a routine run for
    // every data line looks for a missing file about once a second, not thousands of times, and
    // a file the user puts in place is found within a second, before the user can tell.
    static constexpr qint64 kRetryMs = 1000;

    explicit KeptFiles(const Clock& clock) : m_clock(clock) {}

    // The bytes of the file the program-form path names (resolved as Paths::toNative does);
    // none when it cannot be read as a regular file of at most `bound` bytes (`fault` tells why,
    // where given). Read afresh whenever the file, or any folder on its way,
    // changed on disk since it was kept. A read that found nothing stands until kRetryMs have
    // passed (or the clock went back), whatever happens on disk meanwhile.
    std::optional<QByteArray> read(const Paths& paths, const QString& winPath, qint64 bound,
                                   FileFault* fault = nullptr);

    // The reads that looked at the disk, the files opened and the names resolved with a
    // folder look-up, since the start.
    qint64 looks() const { return m_looks; }
    qint64 opens() const { return m_opens; }
    qint64 resolutions() const { return m_resolutions; }

private:
    struct Kept {
        QString native;
        std::vector<std::pair<QString, PathStamp>> folders;  // the folders the look-up read
        bool resolved = false;  // native still holds while the folders do (and, when the name
                                // was found as written, while it exists)
        PathStamp stamp;        // the file as its bytes were read
        std::optional<QByteArray> bytes;
        std::optional<qint64> failedMs;  // the clock's time of the last read that found nothing
        FileFault fault = FileFault::None;  // and why it found nothing
    };
    bool foldersHold(const Kept& k) const;
    std::optional<QByteArray> look(Kept& k, const Paths& paths, const QString& winPath, qint64 bound);

    const Clock& m_clock;
    QHash<QString, Kept> m_kept;
    qint64 m_looks = 0;
    qint64 m_opens = 0;
    qint64 m_resolutions = 0;
};

}  // namespace tw
