/*
 * Puts its own fdatasync, fsync and rename before the C library's and notes them in one
 * process-wide state. A DiskSyncWatch holds nothing itself: its constructor resets that state and
 * turns noting on, its destructor resets it again, and its queries search the events in call
 * order.
 */
#include "DiskSyncWatch.h"
#include "LibraryCall.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::test {

namespace {

struct Watch {
    bool on = false;
    int failWith = 0;
    std::vector<DiskEvent> events;
};
Watch& watch()
{
    static Watch w;
    return w;
}

// The event is noted before the demanded failure, so failed syncs count in syncs() too.
int noteSync(int fd, const char* name)
{
    Watch& w = watch();
    if (w.on) {
        struct stat st {};
        ::fstat(fd, &st);
        w.events.push_back({DiskEvent::Sync, st.st_ino, {}});
        if (w.failWith != 0) {
            errno = w.failWith;
            return -1;
        }
    }
    static const auto real = libraryCall<int (*)(int)>(name);
    return real(fd);
}

}  // namespace

DiskSyncWatch::DiskSyncWatch()
{
    watch() = Watch{};
    watch().on = true;
}

DiskSyncWatch::~DiskSyncWatch() { watch() = Watch{}; }

const std::vector<DiskEvent>& DiskSyncWatch::events() const { return watch().events; }

int DiskSyncWatch::syncs() const
{
    int n = 0;
    for (const DiskEvent& e : watch().events)
        n += e.kind == DiskEvent::Sync;
    return n;
}

void DiskSyncWatch::failSyncs(int error) { watch().failWith = error; }

// Goes back from the newest event to the last rename onto `path`, then further back for a sync of
// the same inode, which a rename leaves unchanged. Sync of inode 7, then rename of 7 gives true;
// the reverse order gives false.
bool DiskSyncWatch::syncedBeforeRenameTo(const QByteArray& path) const
{
    const auto& ev = watch().events;
    for (auto r = ev.rbegin(); r != ev.rend(); ++r) {
        if (r->kind != DiskEvent::Rename || r->to != path)
            continue;
        for (auto s = r + 1; s != ev.rend(); ++s)
            if (s->kind == DiskEvent::Sync && s->inode == r->inode)
                return true;
        return false;
    }
    return false;
}

}  // namespace tw::test

// Found before the C library's, in the test program and in the libraries it loads.
extern "C" int fdatasync(int fd) { return tw::test::noteSync(fd, "fdatasync"); }
extern "C" int fsync(int fd) { return tw::test::noteSync(fd, "fsync"); }
extern "C" int rename(const char* from, const char* to)
{
    tw::test::Watch& w = tw::test::watch();
    if (w.on) {
        struct stat st {};
        // Must come before the real call, after which `from` no longer names the file.
        if (::lstat(from, &st) == 0)
            w.events.push_back({tw::test::DiskEvent::Rename, st.st_ino, QByteArray(to)});
    }
    static const auto real = tw::test::libraryCall<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}
