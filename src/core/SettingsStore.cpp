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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {
const QString kReadProc = QStringLiteral("SettingsStore.read");
const QString kSaveProc = QStringLiteral("SettingsStore.sync");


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

// The settings folder of the file `settingsName`, opened as itself: the folder's own name is
// followed where it is a link (the user's own), and what is made or taken away in it goes through
// its descriptor, never through a name that could lead elsewhere. `fd` -1 where it cannot be opened.
struct Folder {
    int fd = -1;
    QString path;  // its path, without links
};
Folder openFolderOf(const QString& settingsName)
{
    Folder folder;
    folder.path = QFileInfo(QFileInfo(settingsName).absolutePath()).canonicalFilePath();
    if (!folder.path.isEmpty())
        folder.fd = ::open(QFile::encodeName(folder.path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder;
}

// The names of the store's text files beside the settings file `settingsName` (TextFile): a dot,
// the settings file's name, ".text-", the process's number and a random part; with what Qt's own
// save of such a file makes beside it: its lock (".lock") and its new file (six letters or digits).
QString textPrefix(const QString& settingsName) { return u'.' + QFileInfo(settingsName).fileName() + QStringLiteral(".text-"); }
QRegularExpression textNames(const QString& settingsName)
{
    return QRegularExpression(u'^' + QRegularExpression::escape(textPrefix(settingsName)) +
                              QStringLiteral("[0-9]+-[0-9a-z]+(\\.lock|\\.[A-Za-z0-9]{6})?$"));
}

// Qt reads and writes INI texts only by a file's name, and writes files of its own beside the
// file it saves (its lock, its new file). Where a text must have a name for it (Qt's save, and a
// text read where the system gives no file in memory), the store makes a file of its own for it
// in the settings folder: new (never one that is there), a regular file that only this user may
// read or write, under a name of the store's own shape, and taken away at its end. One that a
// program ended in the middle left is taken away at a later start (clearLeftTexts).
class TextFile {
public:
    explicit TextFile(const QString& settingsName)
    {
        const Folder folder = openFolderOf(settingsName);
        m_dir = folder.fd;
        if (m_dir < 0)
            return;
        static std::atomic<quint64> made = 0;
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            const QString name = textPrefix(settingsName) + QString::number(QCoreApplication::applicationPid()) + u'-' +
                                 QString::number(++made, 36) + QString::number(QRandomGenerator::global()->generate64(), 36);
            m_name = QFile::encodeName(name);
            m_fd = ::openat(m_dir, m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd < 0 && errno != EEXIST)
                break;
            m_path = folder.path + u'/' + name;
        }
    }
    ~TextFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlinkat(m_dir, m_name.constData(), 0);
        }
        if (m_dir >= 0)
            ::close(m_dir);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool made() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    int handle() const { return m_fd; }
    bool write(const QByteArray& bytes) const
    {
        const char* data = bytes.constData();
        for (qsizetype left = bytes.size(); left > 0;) {
            const ssize_t n = ::write(m_fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            left -= n;
        }
        return true;
    }
    // What is under the name now (Qt's save puts a new file there), opened as a regular file
    // without following a link: its descriptor, -1 where there is none such.
    int openAgain() const
    {
        const int fd = ::openat(m_dir, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    FileId idNow() const
    {
        struct stat st {};
        if (::fstatat(m_dir, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {};
        return {true, st.st_dev, st.st_ino};
    }

private:
    int m_dir = -1;
    int m_fd = -1;
    QByteArray m_name;
    QString m_path;
};

// Takes away what a program that ended in the middle of a save left of the store's text files
// beside the settings file `settingsName`: only regular files of this user's whose whole name has
// the shape of the store's (textNames), each through the folder itself, never following a link.
// Anything else under such a name (a folder, a link, another user's file) is left as it is.
// Called only by the holder of the settings file's lock, so that no running save's file goes.
void clearLeftTexts(const QString& settingsName)
{
    const int dir = openFolderOf(settingsName).fd;
    if (dir < 0)
        return;
    const int listed = ::dup(dir);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        ::close(dir);
        return;
    }
    const QRegularExpression shape = textNames(settingsName);
    QList<QByteArray> left;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray name(e->d_name);
        if (shape.match(QFile::decodeName(name)).hasMatch())
            left << name;
    }
    ::closedir(entries);
    for (const QByteArray& name : left) {
        struct stat st {};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dir, name.constData(), 0);
    }
    ::close(dir);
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

// Whether a file open in the process can be named through the process's own list of them.
bool descriptorsNamed()
{
    static const bool named = ::access("/proc/self/fd", X_OK) == 0;
    return named;
}
QString descriptorName(int fd) { return QStringLiteral("/proc/self/fd/") + QString::number(fd); }

// A file in memory, no name in any folder; -1 where the system gives none.
int fileInMemory() { return ::memfd_create("tracewell-settings", MFD_CLOEXEC); }

// Qt's reading of the file open as `fd`, through the process's list of open files: nothing is
// written for it. Qt keeps what it read of a file by the file's name, and reads it again only
// where its size or time of change differ: a number of that list an earlier text had could give
// that text back. So Qt first reads an empty file under the number it is given here, and keeps
// nothing of that (it keeps no empty file), before the text takes the number. None where the
// list cannot be reached.
std::optional<Parsed> parsedOpen(int fd)
{
    if (!descriptorsNamed())
        return std::nullopt;
    int number = fileInMemory();
    if (number < 0)
        number = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (number < 0)
        return std::nullopt;
    std::optional<Parsed> p;
    {
        QSettings empty(descriptorName(number), QSettings::IniFormat);
        empty.allKeys();
    }
    if (::dup3(fd, number, O_CLOEXEC) == number) {
        QSettings s(descriptorName(number), QSettings::IniFormat);
        p = parsedBy(s);
    }
    ::close(number);
    return p;
}

// Qt's reading of `text`: put in a file in memory, else in a text file beside the settings file
// `settingsName` (TextFile). None where it cannot be put in either.
std::optional<Parsed> parsed(const QByteArray& text, const QString& settingsName)
{
    auto put = [&](int fd) {
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    if (descriptorsNamed()) {
        const int fd = fileInMemory();
        if (fd >= 0) {
            std::optional<Parsed> p;
            if (put(fd))
                p = parsedOpen(fd);
            ::close(fd);
            return p;
        }
    }
    const TextFile file(settingsName);
    if (!file.made() || !file.write(text))
        return std::nullopt;
    QSettings s(file.path(), QSettings::IniFormat);
    return parsedBy(s);
}

// The same for a text read from the file open as `fd`: through the open file where the process's
// list of them can be reached (nothing is written then), else as `text`.
std::optional<Parsed> parsedOpen(int fd, const QByteArray& text, const QString& settingsName)
{
    return descriptorsNamed() ? parsedOpen(fd) : parsed(text, settingsName);
}

// A settings text as the store reads it, its comment lines begun with "#" taken as comments and
// without the byte-order mark that Qt reads past (though it reports the line after it): its keys,
// and whether it reads as written, with no line Qt could not read and a key for every key line (a
// value that ran on over the lines after it, through a quote left open or a line-end backslash,
// leaves fewer). `ownText`, `own`: a text Qt has read already, and its reading.
struct Reading {
    QStringList keys;
    bool asWritten = false;
    bool known = false;  // it could be read (put where Qt reads it)
};
Reading readingOf(const QByteArray& text, const QString& settingsName, const QByteArray& ownText = {},
                  const std::optional<Parsed>& own = std::nullopt)
{
    const QByteArray plain = withoutMark(hashCommentsAsSemicolons(text));
    const std::optional<Parsed> p = own && plain == ownText ? own : parsed(plain, settingsName);
    if (!p)
        return {};
    return {p->values.keys(), !p->error && p->values.size() >= keyLines(plain), true};
}

// The names of the sections and keys of a reading, by their upper case ("SECTION" and
// "SECTION/KEY"): the first of each where one is there under several.
QHash<QString, QString> heldNames(const std::optional<Parsed>& p)
{
    QHash<QString, QString> names;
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

// How long the explicit save (sync, the program's close) waits for the turn of another program
// with the file, once: far past the few milliseconds another program's save takes, and well within
// what the close may take. Every other save only tries.
constexpr int kSyncTurnMs = 1000;
// A lock another program holds for longer than this is told, as a save it held up.
constexpr qint64 kTellHeldMs = 5000;
// How often a change that could not be saved is tried again.
constexpr int kRetryMs = 1000;

// The lock every program that shares a settings file holds while it reads, merges and replaces
// it, beside the file's name: Qt's lock file, so that one left by a program that ended without
// letting it go (killed, crashed) is taken over at once, its process being gone.
class FileLock {
public:
    enum Result {
        Taken,
        NotAFile,
        Held,      // another program holds it
        NotTaken,  // it cannot be made (a folder that may not be written)
    };
    explicit FileLock(const QString& name) : m_name(name), m_lock(name) {}
    // Tries for it; where another program holds it, again for up to `waitMs` (0: once).
    Result take(int waitMs)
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
            if (m_lock.error() != QLockFile::LockFailedError)
                return NotTaken;
            const qint64 left = waitMs - waited.elapsed();
            if (left <= 0)
                return Held;
            ::usleep(useconds_t(std::min<qint64>(qint64(500) << std::min(turn, 5), left * 1000)));
        }
    }

private:
    QString m_name;
    QLockFile m_lock;
};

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

// Section and key names are names, not paths: a "/" or "\" in one would otherwise open a
// nested group that no later read finds.
QString flat(const QString& name)
{
    if (!name.contains(u'/') && !name.contains(u'\\'))
        return name;
    return QString(name).replace(u'/', QLatin1String("%2F")).replace(u'\\', QLatin1String("%5C"));
}

// The keys of the section `group` of the values (by Qt's full key, "section/key"), in Qt's order,
// as Qt lists a group's children.
QStringList keysOf(const QVariantMap& values, const QString& group)
{
    QStringList keys;
    const QString prefix = group + u'/';
    for (auto it = values.lowerBound(prefix); it != values.cend() && it.key().startsWith(prefix); ++it)
        if (!QStringView(it.key()).mid(prefix.size()).contains(u'/'))
            keys << it.key().mid(prefix.size());
    return keys;
}
}  // namespace

// The saves the store makes by itself: one once events run after a change, as Qt's own settings
// make it, and another every second while a change could not be saved.
class SettingsStore::Saves final : public QObject {
public:
    explicit Saves(std::function<void()> save) : m_save(std::move(save))
    {
        m_retry.setInterval(kRetryMs);
        m_retry.callOnTimeout(this, [this] { m_save(); });
    }
    void soon()
    {
        if (m_posted)
            return;
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    }
    void retry(bool pending)
    {
        if (!pending)
            m_retry.stop();
        else if (!m_retry.isActive())
            m_retry.start();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return QObject::event(e);
        m_posted = false;
        m_save();
        return true;
    }

private:
    std::function<void()> m_save;
    QTimer m_retry;
    bool m_posted = false;
};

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
    m_saves.reset();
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
    // Read under the lock the programs that share the file take to save it, where it is free at
    // once: what a program that ended in the middle of a save left beside the file is cleared
    // then (under the lock it is no running save's). Where another program holds it, the file is
    // read as it stands without waiting (a save replaces it in one step: it is read whole, before
    // or after), and what lies beside it is left to that program.
    FileLock turn(name + QStringLiteral(".lock"));
    QByteArray found;  // the file as the store found it, before its comments were marked
    const bool ours = turn.take(0) == FileLock::Taken;
    if (ours) {
        clearLeftTexts(name);
        f->held = !recoverKept(name) || !markComments(name, found);
    }
    // What Qt reads: the file as it stands now, opened by the rule. Something else put at the
    // name since the look above is refused as it would have been there.
    QFile now;
    const FileFault opened = openRegularFile(name, now);
    if (opened == FileFault::NotAFile || (opened == FileFault::None && now.size() > FileBound::kSettings))
        return standIn(std::move(f), opened == FileFault::None);
    // A file that is there but cannot be read is not written over in this run.
    if (opened == FileFault::Unreadable)
        f->held = true;
    QByteArray text;  // as read now
    std::optional<Parsed> read;
    if (opened == FileFault::None) {
        text = readRest(now, FileBound::kSettings);
        if (now.error() == QFileDevice::NoError) {
            // Its comment lines begun with "#" are comments also where they could not be marked
            // in the file (another program holds it): the marked text is what Qt reads then.
            const QByteArray marked = hashCommentsAsSemicolons(text);
            read = marked == text ? parsedOpen(now.handle(), text, name) : parsed(marked, name);
        }
        if (!read) {
            f->held = true;
            report(kReadProc, QStringLiteral("Settings file ") + name +
                                  QStringLiteral(" could not be read; it is not written in this run"));
        }
        if (!ours)
            found = text;
    }
    if (read)
        f->values = read->values;
    now.close();
    m_files.push_back(std::move(f));
    if (!file->held && !readingOf(found, name, text, read).asWritten)
        keepDamaged(*file, found);
    return *file;
}

SettingsStore::File& SettingsStore::standIn(std::unique_ptr<File> f, bool tooLarge) const
{
    // Nothing of the name is read: its values are those set in the run, held in memory.
    File* file = f.get();
    f->notAFile = true;
    f->tooLarge = tooLarge;
    if (tooLarge)
        report(kReadProc, tooLargeText(f->name, FileBound::kSettings));
    m_files.push_back(std::move(f));
    return *file;
}

bool SettingsStore::recoverKept(const QString& fileName) const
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
        const Reading old = readingOf(keptText, fileName);
        const Reading now = readingOf(liveText, fileName);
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

bool SettingsStore::markComments(const QString& fileName, QByteArray& found) const
{
    const QString path = savedPath(fileName);
    found = readAll(path);
    const QByteArray marked = hashCommentsAsSemicolons(found);
    if (marked == found)
        return true;
    // Where Qt reads the "#" lines as comments anyway (they hold no "=", no quote and no line-end
    // backslash), the file is left as it stands.
    const std::optional<Parsed> asItStands = parsed(found, fileName);
    const std::optional<Parsed> asComments = parsed(marked, fileName);
    if (asItStands && asComments && asItStands->values == asComments->values)
        return true;
    if (ReplacingFile::replace(path, marked))
        return true;
    report(kReadProc, QStringLiteral("Settings file ") + fileName +
                          QStringLiteral(" holds comment lines begun with \"#\" that would change how it is read, and they "
                                         "could not be begun with \";\" in it; it is not written in this run"));
    return false;
}

void SettingsStore::keepDamaged(File& f, const QByteArray& found) const
{
    const QString& path = f.name;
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

bool SettingsStore::pending(const File& f)
{
    return !f.held && !f.notAFile && !f.unsaved.isEmpty();
}

void SettingsStore::saveAll(bool explicitSave)
{
    for (auto& f : m_files) {
        // A failure the hook reports must not keep the other files from their save.
        try {
            save(*f, explicitSave);
        } catch (...) {
            report(kSaveProc, QStringLiteral("Settings file ") + f->name + QStringLiteral(" could not be saved: ") +
                                  currentFailureText());
        }
    }
    if (m_saves)
        m_saves->retry(std::any_of(m_files.cbegin(), m_files.cend(), [](const auto& f) { return pending(*f); }));
}

void SettingsStore::save(File& f, bool explicitSave) const
{
    // Saved or not, an explicit save (the close's) was tried: a step of its own (a wait for the
    // lock is none). The store's own tries are none until they write: one every second while a
    // lock is held for good would otherwise count as the program moving on.
    const auto tried = qScopeGuard([explicitSave] {
        if (explicitSave)
            markProgress();
    });
    if (f.held || f.unsaved.isEmpty())
        return;
    QDir().mkpath(m_folder);  // a folder removed meanwhile is made again, as at the start
    // Each cause said once until a save goes through again: a full disk fails every save after a
    // change, and the store tries again every second.
    auto failed = [&](const QString& how) {
        const QString said = QStringLiteral("Settings file ") + f.name + QStringLiteral(" could not be saved") + how;
        if (!f.told.contains(said)) {
            f.told.insert(said);
            report(kSaveProc, said);
        }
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
        failed(QStringLiteral(": ") + path + QStringLiteral(" is larger than ") +
               QString::number(FileBound::kSettings) + QStringLiteral(" bytes, and is left as it is"));
        return;
    }
    if (!notAFile.isEmpty()) {
        failed(QStringLiteral(": ") + notAFile + QStringLiteral(" is not a regular file, and is left as it is"));
        return;
    }
    // A read-only file is kept as it is, also where the system would let Qt replace it.
    if (ReplacingFile::isReadOnly(path)) {
        failed(keptAsItWas);
        return;
    }
    // Every program that shares the file reads it, adds its changes and replaces it in turn,
    // under the lock beside it: none loses a key another one saved meanwhile. The window's
    // thread never waits for it: where another program holds it, the save only tries (the
    // program's close waits a moment, once), the changes stay unsaved and are tried again; a
    // lock held for longer than another program's save takes is told.
    FileLock turn(lock);
    const FileLock::Result taken = turn.take(explicitSave && !f.waitedInVain ? kSyncTurnMs : 0);
    const QString notTaken = QStringLiteral(": its lock file ") + lock + QStringLiteral(" could not be taken") + keptAsItWas;
    if (taken == FileLock::NotAFile) {
        failed(QStringLiteral(": ") + lock + QStringLiteral(" is not a regular file, and is left as it is"));
        return;
    }
    if (taken == FileLock::Held) {
        f.waitedInVain = f.waitedInVain || explicitSave;
        if (!f.lockHeld.isValid())
            f.lockHeld.start();
        if (explicitSave || f.lockHeld.elapsed() >= kTellHeldMs)
            failed(notTaken);
        return;
    }
    if (taken != FileLock::Taken) {
        failed(notTaken);
        return;
    }
    f.lockHeld.invalidate();
    f.waitedInVain = false;
    // A save replaces the file by renaming a new one over it (over the file a link names, where
    // the settings file is a link), which the program or the power may cut short. The old file
    // stays reachable under a second name meanwhile, so that a new
    // one that is not whole is undone in one step (and by the next start, where the program
    // ended in between).
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kept = native + ".saving";
    const FileId before = fileId(native);
    ::unlink(kept.constData());
    if (before.exists && ::link(native.constData(), kept.constData()) != 0 && !keepCopy(path, kept)) {
        // A new file cut short could not be undone: Qt is not asked to write one.
        failed(QStringLiteral(": no copy of it could be kept to undo a save cut short") + keptAsItWas);
        return;
    }
    // Qt takes the file again as it stands now (another program may have changed it), read by
    // the rule, in a text file of the store's own, and adds the changes to it.
    const FileBytes now = readRegularFile(path, FileBound::kSettings);
    if (now.fault == FileFault::NotAFile || now.fault == FileFault::TooLarge) {
        ::unlink(kept.constData());
        failed(QStringLiteral(": ") + path +
               (now.fault == FileFault::TooLarge ? QStringLiteral(" is larger than ") + QString::number(FileBound::kSettings) +
                                                        QStringLiteral(" bytes, and is left as it is")
                                                  : QStringLiteral(" is not a regular file, and is left as it is")));
        return;
    }
    // Its comment lines begun with "#" taken as comments, whatever another program put there.
    const QByteArray merged = now ? hashCommentsAsSemicolons(now.bytes) : QByteArray();
    const TextFile text(f.name);
    if (now.fault == FileFault::Unreadable || !text.made() || !text.write(merged)) {
        ::unlink(kept.constData());
        failed(keptAsItWas);
        return;
    }
    const FileId textBefore = text.idNow();
    // A section or key the file holds already under another case (another program saved it
    // meanwhile) is the same one: its value goes there, and no second one is made.
    const QHash<QString, QString> held = heldNames(parsedOpen(text.handle(), merged, f.name));
    {
        QSettings s(text.path(), QSettings::IniFormat);
        for (auto it = f.unsaved.cbegin(); it != f.unsaved.cend(); ++it) {
            const QString key = heldName(held, it.key());
            if (key != it.key())
                s.remove(it.key());
            s.setValue(key, it.value());
        }
        s.sync();
    }
    // Qt's new file written and synced: a step (a slow disk's syncs take seconds each).
    markProgress();
    // What Qt wrote (a new file in the place of the text file) takes the file's place whole,
    // where the name still stands for a regular file (or nothing).
    std::optional<Parsed> written;
    if (!(text.idNow() == textBefore)) {
        const int fd = text.openAgain();
        if (fd >= 0) {
            QFile newText;
            if (newText.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                const QByteArray bytes = readRest(newText, FileBound::kSettings);
                if (newText.error() == QFileDevice::NoError && (written = parsedOpen(fd, bytes, f.name)) &&
                    !ReplacingFile::replace(path, bytes))
                    written.reset();
            } else {
                ::close(fd);
            }
        }
    }
    // Whole: a new file, ended by its line end, with a line for every key Qt wrote, and on the
    // disk before the old one is let go.
    const FileId after = fileId(native);
    const bool replaced = after.exists && !(after == before);
    if (written && replaced && writtenWhole(readAll(path), written->values.size()) && dataOnDisk(native)) {
        ::unlink(kept.constData());
        // What the store holds from now on: the file as saved, other programs' keys with it.
        f.values = written->values;
        f.unsaved.clear();
        f.told.clear();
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

QString SettingsStore::findGroup(const File& f, const QString& name) const
{
    // The first in Qt's order of the sections, as Qt lists them: the keys of a section follow
    // each other, and sections that differ only in case come in the order of their names.
    const QString section = flat(name);
    for (auto it = f.values.cbegin(); it != f.values.cend(); ++it) {
        const QStringView group = QStringView(it.key()).left(it.key().indexOf(u'/'));
        if (group.size() == section.size() && it.key().size() > group.size() && equalsCI(group, section))
            return group.toString();
    }
    return {};
}

QString SettingsStore::findKey(const File& f, const QString& group, const QString& name) const
{
    const QString key = flat(name);
    for (const QString& k : keysOf(f.values, group))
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
    const File& f = entry(app);
    const QString g = findGroup(f, section);
    if (g.isEmpty())
        return def;
    const QString k = findKey(f, g, key);
    if (k.isEmpty())
        return def;
    const QVariant v = f.values.value(g + u'/' + k);
    // An INI value with unquoted commas comes back as a list; the store holds plain text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::contains(const QString& app, const QString& section, const QString& key) const
{
    const File& f = entry(app);
    const QString g = findGroup(f, section);
    return !g.isEmpty() && !findKey(f, g, key).isEmpty();
}

void SettingsStore::write(const QString& app, const QString& section, const QString& key,
                        const QString& value)
{
    File& f = entry(app);
    if (f.held)
        return;
    QString g = findGroup(f, section);
    if (g.isEmpty())
        g = flat(section);
    QString k = findKey(f, g, key);
    if (k.isEmpty())
        k = flat(key);
    f.values.insert(g + u'/' + k, value);
    f.unsaved.insert(g + u'/' + k, value);
    // Saved once events run, as Qt's own settings save.
    if (!m_saves && QCoreApplication::instance())
        m_saves = std::make_unique<Saves>([this] { saveAll(false); });
    if (m_saves)
        m_saves->soon();
}

QStringList SettingsStore::keys(const QString& app, const QString& section) const
{
    const File& f = entry(app);
    const QString g = findGroup(f, section);
    if (g.isEmpty())
        return {};
    QStringList ks = keysOf(f.values, g);
    for (QString& k : ks)
        k.replace(QLatin1String("%2F"), QLatin1String("/")).replace(QLatin1String("%5C"), QLatin1String("\\"));
    return ks;
}

void SettingsStore::sync() { saveAll(true); }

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
