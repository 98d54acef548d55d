#include "core/KeptFiles.h"

#include "core/Clock.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <time.h>

namespace tw {

namespace {

constexpr qint64 kSecondNs = 1000000000;
// The coarsest step of file times among the file systems the program's files live on.
constexpr qint64 kTimeStepNs = 2 * kSecondNs;
// A file system whose times carry parts of a second steps finely (the system's clock tick, a
// few milliseconds, at most 10 ms among those that do): well past that step is enough.
constexpr qint64 kFineStepNs = kSecondNs / 10;
// Files kept at most: a program reads a handful (the macro file, its fallback, their older names).
constexpr qsizetype kMaxKept = 16;

qint64 realTimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * kSecondNs + ts.tv_nsec;
}

}  // namespace

PathStamp PathStamp::of(const QString& nativePath)
{
    struct stat st {};
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
        return {};
    PathStamp s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * kSecondNs + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * kSecondNs + st.st_ctim.tv_nsec;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    return s;
}

bool PathStamp::settledBefore(qint64 readNs) const
{
    // Times in whole seconds may come from a file system that keeps no finer ones: the coarse
    // step holds for them (a fine time that happens to fall on a whole second waits as long).
    const bool fine = modifiedNs % kSecondNs != 0 || changedNs % kSecondNs != 0;
    const qint64 step = fine ? kFineStepNs : kTimeStepNs;
    return exists && modifiedNs + step < readNs && changedNs + step < readNs;
}

bool KeptFiles::foldersHold(const Kept& k) const
{
    for (const auto& [folder, stamp] : k.folders)
        if (PathStamp::of(folder) != stamp)
            return false;
    return true;
}

std::optional<QByteArray> KeptFiles::read(const Paths& paths, const QString& winPath, qint64 bound, FileFault* fault)
{
    if (!m_kept.contains(winPath) && m_kept.size() >= kMaxKept)
        m_kept.clear();
    Kept& k = m_kept[winPath];
    const Clock::Reading now = m_clock.reading();
    const qint64 clockMs = now.date.toJulianDay() * 86400000 + now.msecs;
    if (k.failedMs && clockMs >= *k.failedMs && clockMs - *k.failedMs < kRetryMs) {
        if (fault)
            *fault = k.fault;
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = look(k, paths, winPath, bound);
    if (bytes)
        k.failedMs.reset();
    else
        k.failedMs = clockMs;
    if (fault)
        *fault = k.fault;
    return bytes;
}

std::optional<QByteArray> KeptFiles::look(Kept& k, const Paths& paths, const QString& winPath, qint64 bound)
{
    ++m_looks;
    const qint64 readNs = realTimeNs();
    bool holds = k.resolved && foldersHold(k);
    PathStamp now;
    if (holds) {
        now = PathStamp::of(k.native);
        holds = now.exists || !k.folders.empty();
    }
    if (!holds) {
        // The name found afresh. The result depends on the entries of the folders the look-up
        // read, so it holds while none of them changed (a folder's times change with its
        // entries); a name found as written holds while it exists.
        k = Kept{};
        QStringList listed;
        k.native = paths.toNative(winPath, {}, &listed);
        ++m_resolutions;
        bool settled = !k.native.isEmpty();
        for (const QString& folder : listed) {
            const PathStamp stamp = PathStamp::of(folder);
            settled = settled && stamp.settledBefore(readNs);
            k.folders.emplace_back(folder, stamp);
        }
        k.resolved = settled;
        now = PathStamp::of(k.native);
    }
    k.fault = FileFault::None;
    if (k.bytes && now == k.stamp)
        return k.bytes;
    k.bytes.reset();
    if (!now.exists) {
        k.fault = FileFault::Missing;
        return std::nullopt;
    }
    ++m_opens;
    FileBytes read = readRegularFile(k.native, bound);
    if (!read) {
        k.fault = read.fault;
        return std::nullopt;
    }
    QByteArray bytes = std::move(read.bytes);
    // Kept only when the file was the same before and after the read, and old enough that a
    // change would show in its stamp.
    if (now.settledBefore(readNs) && PathStamp::of(k.native) == now) {
        k.stamp = now;
        k.bytes = bytes;
    }
    return bytes;
}

}  // namespace tw
