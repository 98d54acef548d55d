#include "core/SettingsStore.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Progress.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "core/TextNum.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {
const QString kReadProc = QStringLiteral("SettingsStore.read");
const QString kSaveProc = QStringLiteral("SettingsStore.sync");

// The store's QSettings: the save Qt starts by itself once events run after a change goes through
// the store's checked save instead.
class StoreSettings final : public QSettings {
public:
    StoreSettings(const QString& path, std::function<void()> save)
        : QSettings(path, QSettings::IniFormat), m_save(std::move(save))
    {
    }
    // Left to the end of the process with changes it must not write: no save from it any more.
    void forget()
    {
        m_save = [] {};
        QCoreApplication::removePostedEvents(this, QEvent::UpdateRequest);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return QSettings::event(e);
        m_save();
        return true;
    }

private:
    std::function<void()> m_save;
};

// Qt's INI reader passes over a UTF-8 byte-order mark at the start of the text.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");
QByteArray withoutMark(const QByteArray& text)
{
    return text.startsWith(kByteOrderMark) ? text.mid(kByteOrderMark.size()) : text;
}

// The lines of an INI text that give a key: not blank, not a comment, not a section's name. Qt
// ends a line at a CR or an LF, and writes every key on a line of its own. Its comments begin
// with ";" (comment lines begun with "#" are made such before the lines are counted).
int keyLines(const QByteArray& text)
{
    QByteArray plain = withoutMark(text);
    plain.replace('\r', '\n');
    int n = 0;
    for (const QByteArray& raw : plain.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('[') && line.contains('='))
            ++n;
    }
    return n;
}

// Qt's INI reader takes a line begun with ";" for a comment to its end, but a line begun with "#"
// as any other line: a quote in it runs on over the lines after it, a backslash at its end joins
// the next line to it (as in "# saved in C:\"), and a "=" makes it a key. The text with each such
// line begun with ";" instead, byte for byte otherwise. The lines are found as Qt finds them:
// blanks and line ends pass before a line's first character, and a line runs on over its end
// within quotes or after a backslash, so that a "#" within a value is left as it is; a ";"
// outside quotes ends a line, the rest of it a comment.
QByteArray hashCommentsAsSemicolons(QByteArray text)
{
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || lineEnd(text[i])))
            ++i;
        if (i < n && (text[i] == '#' || text[i] == ';')) {
            text[i] = ';';
            while (i < n && !lineEnd(text[i]))
                ++i;
            continue;
        }
        for (bool quoted = false; i < n; ++i) {
            const char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\') {
                // The character after it is taken as it is, a CR LF or LF CR pair whole.
                if (++i + 1 < n && lineEnd(text[i]) && lineEnd(text[i + 1]) && text[i] != text[i + 1])
                    ++i;
            } else if (!quoted && (lineEnd(c) || c == ';')) {
                break;
            }
        }
    }
    return text;
}

QByteArray readAll(const QString& path) { return readRegularFile(path, FileBound::kSettings).bytes; }

struct FileId {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
FileId fileId(const QByteArray& native)
{
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino};
}

// Whether the name stands for something that is there and is not a regular file: a device, a
// pipe (whose opening for reading waits for a writer), a folder, a socket. `followLinks`: a link
// stands for what it names; else a link is itself something other than a file.
bool otherThanAFile(const QString& path, bool followLinks)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    const int found = followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    return found == 0 && !S_ISREG(st.st_mode);
}

// The path a save writes: the file a link names, where the settings file is a link.
QString savedPath(const QString& fileName)
{
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return canonical.isEmpty() ? fileName : canonical;
}

// A file as a save writes it whole: ended by its line end, with a line for each of `keys` keys.
bool writtenWhole(const QByteArray& text, qsizetype keys)
{
    return text.endsWith('\n') && keyLines(text) == keys;
}

// The file's data on the disk. Qt syncs a new file before it gives it the name, but goes on
// when the sync fails.
bool dataOnDisk(const QByteArray& native)
{
    // Opened as every read of the file is: without waiting, and only a regular file is synced.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool synced = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && syncData(fd);
    return ::close(fd) == 0 && synced;
}

// Where the file system gives a file no second name (a FAT-formatted stick refuses hard links),
// the old file is kept by a copy instead: written whole and on the disk before the save relies
// on it.
bool keepCopy(const QString& path, const QByteArray& kept)
{
    const FileBytes old = readRegularFile(path, FileBound::kSettings);
    return old && ReplacingFile::replace(QFile::decodeName(kept), old.bytes);
}

// How Qt reads an INI text: its keys, and whether it met a line it could not read.
struct Parsed {
    QVariantMap values;
    bool error = true;
};
Parsed parsedBy(QSettings& s)
{
    Parsed p;
    // Each section is parsed at its first use: the keys first, then the status.
    for (const QString& key : s.allKeys())
        p.values.insert(key, s.value(key));
    p.error = s.status() != QSettings::NoError;
    return p;
}
// None where the text cannot be put in a file of its own to be read, in the work folder `work`
// (WorkFolder).
std::optional<Parsed> parsed(const QByteArray& text, const QString& work)
{
    static std::atomic<int> texts = 0;
    if (work.isEmpty())
        return std::nullopt;
    // A name of its own each time: Qt keeps what it read of a file by the file's name.
    const QString path = work + QStringLiteral("/read-") + QString::number(++texts) + QStringLiteral(".ini");
    std::optional<Parsed> p;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text) == text.size() && file.flush()) {
        file.close();
        QSettings s(path, QSettings::IniFormat);
        p = parsedBy(s);
    }
    QFile::remove(path);
    return p;
}

// A settings text as the store reads it, its comment lines begun with "#" taken as comments and
// without the byte-order mark that Qt reads past (though it reports the line after it): its keys,
// and whether it reads as written, with no line Qt could not read and a key for every key line (a
// value that ran on over the lines after it, through a quote left open or a line-end backslash,
// leaves fewer). `own`: Qt's reading of the text as it stands, where there is one.
struct Reading {
    QStringList keys;
    bool asWritten = false;
    bool known = false;  // it could be read (put in a file to be read)
};
Reading readingOf(const QByteArray& text, const QString& work, QSettings* own = nullptr)
{
    const QByteArray plain = withoutMark(hashCommentsAsSemicolons(text));
    const std::optional<Parsed> p = own && plain == text ? parsedBy(*own) : parsed(plain, work);
    if (!p)
        return {};
    return {p->values.keys(), !p->error && p->values.size() >= keyLines(plain), true};
}

// The names of the sections and keys a settings text holds, by their upper case ("SECTION" and
// "SECTION/KEY"): the first of each where one is there under several.
QHash<QString, QString> heldNames(const QByteArray& text, const QString& work)
{
    QHash<QString, QString> names;
    const std::optional<Parsed> p = parsed(text, work);
    if (!p)
        return names;
    for (auto it = p->values.cbegin(); it != p->values.cend(); ++it) {
        const QString& key = it.key();
        const qsizetype slash = key.indexOf(u'/');
        if (slash < 0)
            continue;
        for (const QString& name : {key.left(slash), key})
            if (const QString upper = ucase(name); !names.contains(upper))
                names.insert(upper, name);
    }
    return names;
}

// The name "section/key" takes in a file that holds `held` (heldNames): its section and key as
// written there, where it holds them under another case.
QString heldName(const QHash<QString, QString>& held, const QString& key)
{
    const qsizetype slash = key.indexOf(u'/');
    if (held.isEmpty() || slash < 0)
        return key;
    if (const auto found = held.constFind(ucase(key)); found != held.cend())
        return *found;
    const QString section = held.value(ucase(key.left(slash)), key.left(slash));
    return section + key.mid(slash);
}

// How long a read or a save waits for the turn of another program with the file: far past the
// few milliseconds a save takes.
constexpr qint64 kTurnWaitMs = 5000;

// The lock every program that shares a settings file holds while it reads, merges and replaces
// it, beside the file's name: Qt's lock file, so that one left by a program that ended without
// letting it go (killed, crashed) is taken over at once, its process being gone.
class FileLock {
public:
    enum Result { Taken, NotAFile, NotTaken };
    explicit FileLock(const QString& name) : m_name(name), m_lock(name) {}
    // Waits for it a while; NotTaken where it cannot be made at all, or another program holds it
    // all that time.
    Result take()
    {
        QElapsedTimer waited;
        waited.start();
        for (int turn = 0;; ++turn) {
            // Qt reads a lock file it finds (a pipe there would hold it for good): the name is
            // looked at before each try.
            if (otherThanAFile(m_name, false))
                return NotAFile;
            if (m_lock.tryLock(0))
                return Taken;
            if (m_lock.error() != QLockFile::LockFailedError || waited.elapsed() >= kTurnWaitMs)
                return NotTaken;
            ::usleep(useconds_t(500) << std::min(turn, 5));
        }
    }

private:
    QString m_name;
    QLockFile m_lock;
};

// Removes the work folder `native` (WorkFolder) where nobody holds it; false where somebody does
// or it is no folder.
bool removeIfLeft(const QByteArray& native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool left = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (left)
        QDir(QFile::decodeName(native)).removeRecursively();
    ::close(fd);
    return left;
}

// Qt reads and writes its settings file by name, with a plain open that a pipe put at the name
// would hold for good, and writes files of its own beside it. It is given a copy of the file of
// the store's own instead (the settings file itself is read only by the rule, readRegularFile,
// and written only whole, ReplacingFile, each time its name is met), in a folder made for one
// read or save and removed with all it holds at its end: nothing of the settings stays there
// between saves. Its maker holds a lock on it while it is there: a work folder found without one
// was left by a program that ended in the middle, and is removed (clearLeftWork).
class WorkFolder {
public:
    explicit WorkFolder(const QString& path) : m_native(QFile::encodeName(path))
    {
        for (int turn = 0; turn < 100 && m_fd < 0; ++turn) {
            if (::mkdir(m_native.constData(), 0700) != 0) {
                if (errno != EEXIST)
                    return;
                // One of this process's that could not be removed, or one another program is
                // clearing away.
                if (!removeIfLeft(m_native))
                    ::usleep(1000);
                continue;
            }
            const int fd = ::open(m_native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            // Held, and still the folder under the name: another program clearing leftovers
            // may have taken it first.
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::lstat(m_native.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                m_fd = fd;
            else
                ::close(fd);
        }
    }
    ~WorkFolder()
    {
        if (m_fd < 0)
            return;
        QDir(QFile::decodeName(m_native)).removeRecursively();
        ::close(m_fd);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    bool made() const { return m_fd >= 0; }

private:
    QByteArray m_native;
    int m_fd = -1;
};

// The start of the names of the work folders of the settings file of `app`.
QString workPrefix(const QString& app) { return u'.' + app + QStringLiteral(".ini.copy-"); }

// Removes the work folders in `base` whose program ended in the middle of a read or save.
void clearLeftWork(const QString& base, const QString& prefix)
{
    if (base.isEmpty())
        return;
    const QDir dir(base);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (name.startsWith(prefix))
            removeIfLeft(QFile::encodeName(dir.filePath(name)));
}

// Puts `bytes` in the copy Qt reads (none: no file, as there is none), with a time of change of
// its own, so that Qt takes it again at its next save whatever its size.
bool putCopy(const QString& copy, const std::optional<QByteArray>& bytes)
{
    static std::atomic<qint64> stamp = 0;
    if (!bytes)
        return !QFileInfo::exists(copy) || QFile::remove(copy);
    QFile f(copy);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(*bytes) != bytes->size() || !f.flush())
        return false;
    const qint64 seconds = ++stamp;
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::futimens(f.handle(), times) == 0;
}

// Where a file kept aside goes: "<name><suffix>", else the first of "<name><suffix>.2", ".3", ...
// that is free, so that a file kept at an earlier start, one that may hold the user's values, is
// never replaced.
QString freeName(const QString& path, const QString& suffix)
{
    const QString first = path + suffix;
    QString name = first;
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = first + u'.' + QString::number(n);
    return name;
}
}  // namespace

SettingsStore::SettingsStore(const QString& folder, const QString& programFile) : m_folder(folder)
{
    // The program file's name without its extension: the same program under another file name
    // keeps its named configuration sets apart.
    const QString file = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    m_fileApp = QFileInfo(file).completeBaseName();
    if (m_fileApp.isEmpty())
        m_fileApp = QStringLiteral("tracewell");
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Tracewell");
    QDir().mkpath(m_folder);
}

SettingsStore::~SettingsStore()
{
    sync();
    // Qt writes what it still holds unsaved when its settings object goes, unguarded: a file
    // whose save was refused keeps its object to the end of the process instead.
    // The same where a save failed: Qt would make the work folder again for it, and leave it.
    for (auto& f : m_files)
        if (f->refused || !f->unsaved.isEmpty())
            static_cast<StoreSettings*>(f->settings.release())->forget();
}

void SettingsStore::report(const QString& procName, const QString& description) const
{
    if (hooks.report)
        hooks.report(procName, description);
}

SettingsStore::File& SettingsStore::entry(const QString& app) const
{
    // The application name is taken as written: the program's title and the program file's
    // name differ only in case and must stay two stores.
    for (auto& f : m_files)
        if (f->app == app)
            return *f;
    auto f = std::make_unique<File>();
    File* file = f.get();
    f->app = app;
    const QString name = m_folder + u'/' + app + QStringLiteral(".ini");
    f->name = name;
    const FileFault look = lookAtFile(name, FileBound::kSettings);
    if (look == FileFault::NotAFile || look == FileFault::TooLarge)
        return standIn(std::move(f), look == FileFault::TooLarge);
    // Read under the lock the programs that share the file take to save it: the save of another
    // one is not met halfway (the old file it keeps beside the file is no leftover of a save cut
    // short). Where the lock cannot be had, the file is read all the same.
    FileLock turn(name + QStringLiteral(".lock"));
    turn.take();
    // Qt's copy is made beside the file, else in the temporary folder (a settings folder that may
    // not be written is read all the same).
    const QString prefix = workPrefix(app);
    const QString own = prefix + QString::number(QCoreApplication::applicationPid()) + u'-' +
                        QString::number(QRandomGenerator::global()->generate64(), 36);
    QStringList bases{m_folder};
    if (const QString temp = QDir::tempPath(); !temp.isEmpty())
        bases << temp;
    for (const QString& base : bases)
        clearLeftWork(base, prefix);
    std::optional<WorkFolder> work;
    for (const QString& base : bases) {
        f->work = base + u'/' + own;
        if (work.emplace(f->work).made())
            break;
        work.reset();
    }
    if (!work)
        f->work = bases.first() + u'/' + own;
    const QString workDir = work ? f->work : QString();
    QByteArray found;  // the file as the store found it, before its comments were marked
    // (Without a work folder neither can be told: the file is not written in this run.)
    if (work)
        f->held = !recoverKept(name, workDir) || !markComments(name, found, workDir);
    // What Qt reads: the file as it stands now, opened by the rule. Something else put at the
    // name since the look above is refused as it would have been there.
    QFile now;
    const FileFault opened = openRegularFile(name, now);
    if (opened == FileFault::NotAFile || (opened == FileFault::None && now.size() > FileBound::kSettings))
        return standIn(std::move(f), opened == FileFault::None);
    // A file that is there but cannot be read is not written over in this run.
    if (opened == FileFault::Unreadable)
        f->held = true;
    // Qt reads its file as its settings object is made: the very file looked at, whatever is put
    // at the name meanwhile, through a link to what was opened, else through a copy of it.
    const QString copy = f->work + u'/' + app + QStringLiteral(".ini");
    if (opened == FileFault::None) {
        const bool linked = work && ::access("/proc/self/fd", X_OK) == 0 &&
                            QFile::link(QStringLiteral("/proc/self/fd/") + QString::number(now.handle()), copy);
        const bool copied = linked || (work && putCopy(copy, readRest(now, FileBound::kSettings)) &&
                                       now.error() == QFileDevice::NoError);
        if (!copied) {
            f->held = true;
            report(kReadProc, QStringLiteral("Settings file ") + name + QStringLiteral(" could not be read: ") +
                                  (work ? QStringLiteral("its copy could not be written in ") + f->work
                                        : QStringLiteral("no folder could be made for its copy, beside it or in the "
                                                         "temporary folder")) +
                                  QStringLiteral("; it is not written in this run"));
        }
    }
    f->settings = std::make_unique<StoreSettings>(copy, [this, file] { save(*file); });
    now.close();
    m_files.push_back(std::move(f));
    if (!file->held)
        checkRead(*file, found, workDir);
    return *file;
}

SettingsStore::File& SettingsStore::standIn(std::unique_ptr<File> f, bool tooLarge) const
{
    // Nothing of the name is read: Qt gets a name where nothing is and nothing can be written
    // instead (a resource path, read-only and never on the disk), one of its own, as Qt shares
    // its files' values by name.
    static std::atomic<int> standIns = 0;
    File* file = f.get();
    f->notAFile = true;
    f->tooLarge = tooLarge;
    if (tooLarge)
        report(kReadProc, tooLargeText(f->name, FileBound::kSettings));
    f->settings = std::make_unique<StoreSettings>(QStringLiteral(":/tracewell/settings held in memory/") +
                                                      QString::number(++standIns) + u'/' + f->app + QStringLiteral(".ini"),
                                                  [this, file] { save(*file); });
    m_files.push_back(std::move(f));
    return *file;
}

bool SettingsStore::recoverKept(const QString& fileName, const QString& work) const
{
    const QString path = savedPath(fileName);
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kept = native + ".saving";
    struct stat st {};
    if (::lstat(kept.constData(), &st) != 0)
        return true;
    // A save leaves a regular file under that name: anything else is none of its (a pipe would
    // hold the start as it is read) and is neither read nor put back; the next save takes the name.
    if (!S_ISREG(st.st_mode))
        return true;
    // A save that did not finish left the old file beside the one in its place: the same file (no
    // new one was written yet), a whole new one (the old was not let go yet) or a new one cut short
    // (the program or the power went while it was written). A save never takes a key out, so the
    // old file goes back only where the file in its place is not whole (missing, not read as
    // written, cut before its line end, or without a key the old one held) and the old one reads
    // as written with keys, at least as many as that file: an empty, damaged or smaller file under
    // that name, which no save left, never replaces the settings.
    const QString keptPath = QFile::decodeName(kept);
    const QByteArray keptText = readAll(keptPath);
    const QByteArray liveText = readAll(path);
    const bool live = fileId(native).exists;
    bool putBack = false;
    bool holdsMore = false;  // the old file holds a key the file in its place lacks
    if (!(fileId(native) == fileId(kept)) && keptText != liveText) {
        const Reading old = readingOf(keptText, work);
        const Reading now = readingOf(liveText, work);
        // Neither is let go on a guess.
        if (!old.known || !now.known) {
            report(kReadProc, QStringLiteral("Settings file ") + fileName +
                                  QStringLiteral(": the file as it was before a save that did not finish, ") + keptPath +
                                  QStringLiteral(", could not be compared with it; it is not written in this run"));
            return false;
        }
        const QSet<QString> liveKeys(now.keys.cbegin(), now.keys.cend());
        holdsMore = !std::all_of(old.keys.cbegin(), old.keys.cend(), [&](const QString& k) { return liveKeys.contains(k); });
        const bool whole = live && now.asWritten && liveText.endsWith('\n') && !holdsMore;
        putBack = !whole && old.asWritten && !old.keys.isEmpty() && old.keys.size() >= now.keys.size();
    }
    if (!putBack) {
        // Not put back, but not thrown away while it holds a key the settings lack (a save cut
        // short after more keys than the old file had, a key a save took out): it is kept aside.
        if (holdsMore) {
            const QString aside = freeName(path, QStringLiteral(".kept"));
            const QString said = QStringLiteral("Settings file ") + fileName +
                                 QStringLiteral(": the file as it was before a save that did not finish, ") + keptPath +
                                 QStringLiteral(", holds keys it lacks");
            const bool moved = ::rename(kept.constData(), QFile::encodeName(aside).constData()) == 0;
            report(kReadProc, moved ? said + QStringLiteral("; it is kept as ") + aside
                                    : said + QStringLiteral(" and could not be kept aside; it is not written in this run"));
            return moved;
        }
        ::unlink(kept.constData());
        return true;
    }
    const QString said = QStringLiteral("Settings file ") + fileName +
                         QStringLiteral(" was left not whole by a save that did not finish; the file as it was before "
                                        "that save, kept as ") +
                         keptPath;
    const QString notPutBack = said + QStringLiteral(", could not be put back; it is not written in this run");
    // The file in its place is kept aside first, under a name of its own: whatever it holds stays
    // with the user.
    QString aside;
    if (live) {
        aside = freeName(path, QStringLiteral(".replaced"));
        if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0) {
            report(kReadProc, notPutBack);
            return false;
        }
    }
    if (::rename(kept.constData(), native.constData()) == 0) {
        report(kReadProc, said + QStringLiteral(", is put back") +
                              (aside.isEmpty() ? QString() : QStringLiteral("; the file found in its place is kept as ") + aside));
        return true;
    }
    if (!aside.isEmpty())
        ::rename(QFile::encodeName(aside).constData(), native.constData());
    report(kReadProc, notPutBack);
    return false;
}

bool SettingsStore::markComments(const QString& fileName, QByteArray& found, const QString& work) const
{
    const QString path = savedPath(fileName);
    found = readAll(path);
    const QByteArray marked = hashCommentsAsSemicolons(found);
    if (marked == found)
        return true;
    // Where Qt reads the "#" lines as comments anyway (they hold no "=", no quote and no line-end
    // backslash), the file is left as it stands.
    const std::optional<Parsed> asItStands = parsed(found, work);
    const std::optional<Parsed> asComments = parsed(marked, work);
    if (asItStands && asComments && asItStands->values == asComments->values)
        return true;
    if (ReplacingFile::replace(path, marked))
        return true;
    report(kReadProc, QStringLiteral("Settings file ") + fileName +
                          QStringLiteral(" holds comment lines begun with \"#\" that would change how it is read, and they "
                                         "could not be begun with \";\" in it; it is not written in this run"));
    return false;
}

QSettings& SettingsStore::file(const QString& app) const { return *entry(app).settings; }

void SettingsStore::checkRead(File& f, const QByteArray& found, const QString& work) const
{
    const QString& path = f.name;
    if (readingOf(found, work, f.settings.get()).asWritten)
        return;
    const QString copy = freeName(path, QStringLiteral(".damaged"));
    const QString said = QStringLiteral("Settings file ") + path + QStringLiteral(" could not be read as written");
    if (ReplacingFile::replace(copy, found)) {
        report(kReadProc, said + QStringLiteral("; a copy is kept as ") + copy);
        return;
    }
    // Without a copy the file is left as it stands, for the user to mend.
    f.held = true;
    report(kReadProc, said + QStringLiteral(" and no copy could be kept; it is not written in this run"));
}

void SettingsStore::save(File& f) const
{
    // Saved or not, the file's save was tried: a step of its own (a wait for the lock is none).
    const auto tried = qScopeGuard([] { markProgress(); });
    if (f.held || f.unsaved.isEmpty())
        return;
    QSettings& s = *f.settings;
    QDir().mkpath(m_folder);  // a folder removed meanwhile is made again, as at the start
    // Said once until a save goes through again: a full disk fails every save after a change.
    auto failed = [&](const QString& how) {
        if (!f.failing)
            report(kSaveProc, QStringLiteral("Settings file ") + f.name + QStringLiteral(" could not be saved") + how);
        f.failing = true;
    };
    const QString keptAsItWas = QStringLiteral("; the file is kept as it was");
    const QString path = savedPath(f.name);
    // A save puts a new regular file in the place of what the name stands for, once it holds the
    // lock file beside the name, which is read where one is there (a pipe would hold the program
    // there for good). A device, a pipe, a folder or a socket in either place is left as it is (a
    // link to /dev/null must not leave a file in the device's place), and the values stay unsaved.
    const QString lock = f.name + QStringLiteral(".lock");
    const QString notAFile = f.notAFile || otherThanAFile(path, true) ? path
                             : otherThanAFile(lock, false)            ? lock
                                                                      : QString();
    if (f.tooLarge) {
        f.refused = true;
        failed(QStringLiteral(": ") + path + QStringLiteral(" is larger than ") +
               QString::number(FileBound::kSettings) + QStringLiteral(" bytes, and is left as it is"));
        return;
    }
    if (!notAFile.isEmpty()) {
        f.refused = true;
        failed(QStringLiteral(": ") + notAFile + QStringLiteral(" is not a regular file, and is left as it is"));
        return;
    }
    // A read-only file is kept as it is, also where the system would let Qt replace it.
    if (ReplacingFile::isReadOnly(path)) {
        f.refused = true;
        failed(keptAsItWas);
        return;
    }
    // Every program that shares the file reads it, adds its changes and replaces it in turn,
    // under the lock beside it: none loses a key another one saved meanwhile.
    FileLock turn(lock);
    const FileLock::Result taken = turn.take();
    if (taken == FileLock::NotAFile) {
        f.refused = true;
        failed(QStringLiteral(": ") + lock + QStringLiteral(" is not a regular file, and is left as it is"));
        return;
    }
    if (taken != FileLock::Taken) {
        failed(QStringLiteral(": its lock file ") + lock + QStringLiteral(" could not be taken") + keptAsItWas);
        return;
    }
    const WorkFolder work(f.work);
    if (!work.made()) {
        failed(QStringLiteral(": no folder could be made for its copy, ") + f.work + keptAsItWas);
        return;
    }
    // A save replaces the file by renaming a new one over it (over the file a link names, where
    // the settings file is a link), which the program or the power may cut short. The old file
    // stays reachable under a second name meanwhile, so that a new
    // one that is not whole is undone in one step (and by the next start, where the program
    // ended in between).
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kept = native + ".saving";
    const FileId before = fileId(native);
    ::unlink(kept.constData());
    f.refused = before.exists && ::link(native.constData(), kept.constData()) != 0 && !keepCopy(path, kept);
    if (f.refused) {
        // A new file cut short could not be undone: Qt is not asked to write one.
        failed(QStringLiteral(": no copy of it could be kept to undo a save cut short") + keptAsItWas);
        return;
    }
    // Qt takes the file again as it stands now (another program may have changed it), read by
    // the rule into its copy, and adds the changes to it.
    const FileBytes now = readRegularFile(path, FileBound::kSettings);
    if (now.fault == FileFault::NotAFile || now.fault == FileFault::TooLarge) {
        ::unlink(kept.constData());
        f.refused = true;
        failed(QStringLiteral(": ") + path +
               (now.fault == FileFault::TooLarge ? QStringLiteral(" is larger than ") + QString::number(FileBound::kSettings) +
                                                        QStringLiteral(" bytes, and is left as it is")
                                                  : QStringLiteral(" is not a regular file, and is left as it is")));
        return;
    }
    const QString copy = s.fileName();
    if (now.fault == FileFault::Unreadable || !putCopy(copy, now ? std::optional<QByteArray>(now.bytes) : std::nullopt)) {
        ::unlink(kept.constData());
        failed(keptAsItWas);
        return;
    }
    const FileId copyBefore = fileId(QFile::encodeName(copy));
    // A section or key the file holds already under another case (another program saved it
    // meanwhile) is the same one: its value goes there, and no second one is made.
    const QHash<QString, QString> held = now ? heldNames(now.bytes, f.work) : QHash<QString, QString>();
    for (auto it = f.unsaved.cbegin(); it != f.unsaved.cend(); ++it) {
        const QString key = heldName(held, it.key());
        if (key != it.key())
            s.remove(it.key());
        s.setValue(key, it.value());
    }
    s.sync();
    // Qt's copy written and synced: a step (a slow disk's syncs take seconds each).
    markProgress();
    // What Qt wrote into its copy (a new file in its place) takes the file's place whole, where
    // the name still stands for a regular file (or nothing).
    const FileId copyAfter = fileId(QFile::encodeName(copy));
    if (copyAfter.exists && !(copyAfter == copyBefore)) {
        QFile written(copy);
        if (written.open(QIODevice::ReadOnly))
            ReplacingFile::replace(path, written.readAll());
    }
    // Whole: a new file, ended by its line end, with a line for every key the store holds, and
    // on the disk before the old one is let go.
    const FileId after = fileId(native);
    const bool replaced = after.exists && !(after == before);
    if (replaced && writtenWhole(readAll(path), s.allKeys().size()) && dataOnDisk(native)) {
        ::unlink(kept.constData());
        f.unsaved.clear();
        f.failing = false;
        return;
    }
    bool asItWas = true;
    if (!replaced)
        ::unlink(kept.constData());
    else if (before.exists)
        asItWas = ::rename(kept.constData(), native.constData()) == 0;
    else
        asItWas = QFile::remove(path);
    failed(asItWas ? keptAsItWas : QString());
}

namespace {
// Section and key names are names, not paths: a "/" or "\" in one would otherwise open a
// nested group that no later read finds.
QString flat(const QString& name)
{
    if (!name.contains(u'/') && !name.contains(u'\\'))
        return name;
    return QString(name).replace(u'/', QLatin1String("%2F")).replace(u'\\', QLatin1String("%5C"));
}
}  // namespace

QString SettingsStore::findGroup(QSettings& s, const QString& name) const
{
    const QString section = flat(name);
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (equalsCI(g, section))
            return g;
    return {};
}

QString SettingsStore::findKey(QSettings& s, const QString& group, const QString& name) const
{
    const QString key = flat(name);
    s.beginGroup(group);
    const QStringList ks = s.childKeys();
    s.endGroup();
    for (const QString& k : ks)
        if (equalsCI(k, key))
            return k;
    return {};
}

QString SettingsStore::read(const QString& app, const QString& section, const QString& key,
                            const QString& def) const
{
    if (m_keepAsked) {
        Asked a{app, section, key};
        if (std::find(m_asked.begin(), m_asked.end(), a) == m_asked.end())
            m_asked.push_back(std::move(a));
    }
    QSettings& s = file(app);
    const QString g = findGroup(s, section);
    if (g.isEmpty())
        return def;
    const QString k = findKey(s, g, key);
    if (k.isEmpty())
        return def;
    const QVariant v = s.value(g + u'/' + k);
    // An INI value with unquoted commas comes back as a list; the store holds plain text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::contains(const QString& app, const QString& section, const QString& key) const
{
    QSettings& s = file(app);
    const QString g = findGroup(s, section);
    return !g.isEmpty() && !findKey(s, g, key).isEmpty();
}

void SettingsStore::write(const QString& app, const QString& section, const QString& key,
                        const QString& value)
{
    File& f = entry(app);
    if (f.held)
        return;
    QSettings& s = *f.settings;
    QString g = findGroup(s, section);
    if (g.isEmpty())
        g = flat(section);
    QString k = findKey(s, g, key);
    if (k.isEmpty())
        k = flat(key);
    s.setValue(g + u'/' + k, value);
    f.unsaved.insert(g + u'/' + k, value);
}

QStringList SettingsStore::keys(const QString& app, const QString& section) const
{
    QSettings& s = file(app);
    const QString g = findGroup(s, section);
    if (g.isEmpty())
        return {};
    s.beginGroup(g);
    QStringList ks = s.childKeys();
    s.endGroup();
    for (QString& k : ks)
        k.replace(QLatin1String("%2F"), QLatin1String("/")).replace(QLatin1String("%5C"), QLatin1String("\\"));
    return ks;
}

void SettingsStore::sync()
{
    for (auto& f : m_files)
        save(*f);
}

bool SettingsStore::boolValue(const QString& stored)
{
    const auto b = toBool(stored);
    if (!b)
        throw RunError(RunError::TypeMismatch);
    return *b;
}

int SettingsStore::wholeValue(const QString& stored)
{
    const auto n = toNumber(stored);
    if (!n)
        throw RunError(RunError::TypeMismatch);
    const auto i = cint(*n);
    if (!i)
        throw RunError(RunError::Overflow);
    return *i;
}

bool applyStored(EngineContext& app, const QString& procName, const QString& section, const QString& key,
                 const QString& def, const std::function<void(const QString& value)>& use)
{
    const QString value = app.settings().get(section, key, def);
    try {
        use(value);
        return true;
    } catch (...) {
        logFailure(app, procName, currentFailureText() + QStringLiteral(": ") + key + u'=' + quotedInput(value));
    }
    // The default always does; should it fail all the same, that is told as it is.
    if (value != def)
        trapped(app, procName, [&] { use(def); });
    return false;
}

namespace {
// Whether every "(" is closed by a ")" before the next "(" and every ")" closes one.
bool plainPairs(QStringView text)
{
    bool open = false;
    for (const QChar c : text) {
        if (c == u'(') {
            if (open)
                return false;
            open = true;
        } else if (c == u')') {
            if (!open)
                return false;
            open = false;
        }
    }
    return !open;
}

// The length of the marker that `text` ends with ("(CR)" or "(ER)" in any case, "(;)"), else 0.
qsizetype markerAtEnd(QStringView text)
{
    if (text.endsWith(u"(;)"))
        return 3;
    if (text.size() < 4)
        return 0;
    const QStringView tail = text.right(4);
    return equalsCI(tail, u"(CR)") || equalsCI(tail, u"(ER)") ? 4 : 0;
}
}  // namespace

QString cleanedStoredData(QStringView value)
{
    // The line the value goes into is expanded before it runs: "(CR)" there becomes a CR, and in
    // brace mode "(ER)" does. A "(;)" before the line's CR joins the next line to it, so it goes
    // wherever it stands (the value may end a line, or a later step may cut what follows it).
    // One removal can join the pieces around it into another ("((CR)CR)", "((;);)"), so none
    // may be left however they nest. Markers never overlap, so whatever order they go in, the
    // same text is left: one pass that drops a marker the moment its ")" completes it, and
    // breaks as they come, gives it in time linear in the value's length.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n')
            continue;
        out.append(c);
        if (c == u')')
            out.chop(markerAtEnd(out));
    }
    // The expansion takes the innermost bracket first and puts its value (or its bare name) in
    // its place, so brackets within brackets can still make one ("(C(R))" becomes "(CR)"), as
    // can a bracket left open that a later value closes. Only plain pairs keep their brackets.
    if (!plainPairs(out)) {
        out.remove(u'(');
        out.remove(u')');
    }
    return out;
}

QString storedData(EngineContext& app, const QString& procName, const QString& key, const QString& value)
{
    QString cleaned = cleanedStoredData(value);
    if (cleaned != value)
        logFailure(app, procName,
                   QString::fromUtf8(RunError::describe(RunError::InvalidPropertyValue)) + QStringLiteral(": ") + key +
                       u'=' + quotedInput(value));
    return cleaned;
}

}  // namespace tw
