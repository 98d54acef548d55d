#pragma once
// A file system without hard links, as a FAT-formatted stick is, seen from inside the test
// process. The support library defines link, linkat, open and open64 itself: the program's code
// and Qt's call these, which pass each call on to the C library unless a NoHardLinks lives. While
// one does, link and linkat fail with EPERM and a file opened without a name (O_TMPFILE) fails
// with EOPNOTSUPP, as such a file system answers them. Linked into every test that uses one.

namespace tw::test {

class NoHardLinks {
public:
    NoHardLinks();  // one at a time
    ~NoHardLinks();
    NoHardLinks(const NoHardLinks&) = delete;
    NoHardLinks& operator=(const NoHardLinks&) = delete;

    // The links and unnamed files refused so far.
    int refused() const;
};

}  // namespace tw::test
