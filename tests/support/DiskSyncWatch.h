#pragma once
// What is asked to reach the disk, seen from inside the test process. The support library
// defines fdatasync, fsync and rename itself: the program's code and Qt's call these, which
// note each call and pass it on to the C library (or fail a sync on demand). They are linked
// into every test that uses a DiskSyncWatch; a watch notes the calls while it lives.

#include <QByteArray>

#include <sys/types.h>
#include <vector>

namespace tw::test {

struct DiskEvent {
    enum Kind { Sync, Rename } kind = Sync;
    ino_t inode = 0;  // the file synced, or the file the rename gives its new name
    QByteArray to;    // a rename's new name
};

class DiskSyncWatch {
public:
    DiskSyncWatch();  // one watch at a time
    ~DiskSyncWatch();
    DiskSyncWatch(const DiskSyncWatch&) = delete;
    DiskSyncWatch& operator=(const DiskSyncWatch&) = delete;

    const std::vector<DiskEvent>& events() const;
    int syncs() const;
    // From now on every sync fails with this errno without reaching the system (0: none fails).
    void failSyncs(int error);
    // Whether the file renamed to `path` (its last rename there) had its data synced before it.
    bool syncedBeforeRenameTo(const QByteArray& path) const;
};

}  // namespace tw::test
