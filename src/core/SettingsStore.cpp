#include "core/SettingsStore.h"

#include "core/ErrorLog.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "core/TextNum.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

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

// The lines of an INI text that give a key: not blank, not a comment, not a section's name. Qt
// ends a line at a CR or an LF, and writes every key on a line of its own.
int keyLines(QByteArray text)
{
    text.replace('\r', '\n');
    int n = 0;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('[') && line.contains('='))
            ++n;
    }
    return n;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

SettingsStore::~SettingsStore() { sync(); }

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
    f->settings = std::make_unique<StoreSettings>(m_folder + u'/' + app + QStringLiteral(".ini"),
                                                  [this, file] { save(*file); });
    m_files.push_back(std::move(f));
    checkRead(*file);
    return *file;
}

QSettings& SettingsStore::file(const QString& app) const { return *entry(app).settings; }

void SettingsStore::checkRead(File& f) const
{
    QSettings& s = *f.settings;
    const QString path = s.fileName();
    const QByteArray text = readAll(path);
    // Read as it stands: no format error, and a key for every key line (a value that ran on over
    // the lines after it, through a quote left open or a line-end backslash, leaves fewer). Each
    // section is parsed at its first use: the keys first, then the status.
    const qsizetype keys = s.allKeys().size();
    if (s.status() != QSettings::FormatError && keys >= keyLines(text))
        return;
    const QString copy = path + QStringLiteral(".damaged");
    const QString said = QStringLiteral("Settings file ") + path + QStringLiteral(" could not be read as written");
    if (ReplacingFile::replace(copy, text)) {
        report(kReadProc, said + QStringLiteral("; a copy is kept as ") + copy);
        return;
    }
    // Without a copy the file is left as it stands, for the user to mend.
    f.held = true;
    report(kReadProc, said + QStringLiteral(" and no copy could be kept; it is not written in this run"));
}

void SettingsStore::save(File& f) const
{
    if (f.held || f.unsaved.isEmpty())
        return;
    QSettings& s = *f.settings;
    QDir().mkpath(m_folder);  // a folder removed meanwhile is made again, as at the start
    // Qt replaces the file by renaming a new one over it (over the file a link names, where the
    // settings file is a link), but a write that failed in its last flush still replaces it,
    // short or empty. The old file stays reachable under a second name meanwhile, so that a new
    // one that is not whole is undone in one step.
    QString path = QFileInfo(s.fileName()).canonicalFilePath();
    if (path.isEmpty())
        path = s.fileName();
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kept = native + ".saving";
    const FileId before = fileId(native);
    ::unlink(kept.constData());
    const bool linked = before.exists && ::link(native.constData(), kept.constData()) == 0;
    for (auto it = f.unsaved.cbegin(); it != f.unsaved.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.sync();
    // Whole: a new file, ended by its line end, with a line for every key the store holds.
    const FileId after = fileId(native);
    const bool replaced = after.exists && !(after == before);
    if (replaced) {
        const QByteArray text = readAll(path);
        if (text.endsWith('\n') && keyLines(text) == s.allKeys().size()) {
            ::unlink(kept.constData());
            f.unsaved.clear();
            f.failing = false;
            return;
        }
    }
    bool asItWas = true;
    if (!replaced)
        ::unlink(kept.constData());
    else if (linked)
        asItWas = ::rename(kept.constData(), native.constData()) == 0;
    else if (!before.exists)
        asItWas = QFile::remove(path);
    else
        asItWas = false;
    // Said once until a save goes through again: a full disk fails every save after a change.
    if (!f.failing)
        report(kSaveProc, QStringLiteral("Settings file ") + s.fileName() + QStringLiteral(" could not be saved") +
                              (asItWas ? QStringLiteral("; the file is kept as it was") : QString()));
    f.failing = true;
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
        if (g.compare(section, Qt::CaseInsensitive) == 0)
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
        if (k.compare(key, Qt::CaseInsensitive) == 0)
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

bool SettingsStore::getBool(const QString& section, const QString& key, const QString& def) const
{
    const auto b = toBool(get(section, key, def));
    if (!b)
        throw RunError(RunError::TypeMismatch);
    return *b;
}

int SettingsStore::getWhole(const QString& section, const QString& key, const QString& def) const
{
    const auto n = toNumber(get(section, key, def));
    if (!n)
        throw RunError(RunError::TypeMismatch);
    const auto i = cint(*n);
    if (!i)
        throw RunError(RunError::Overflow);
    return *i;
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
}  // namespace

QString storedData(EngineContext& app, const QString& procName, QString value)
{
    const QString read = value;
    // The line the value goes into is expanded before it runs: "(CR)" there becomes a CR, and in
    // brace mode "(ER)" does. Removed until none is left, as one removal can join the pieces
    // around it into another ("((CR)CR)").
    for (qsizetype before = -1; before != value.size();) {
        before = value.size();
        value.remove(u'\r');
        value.remove(u'\n');
        value.remove(QStringLiteral("(CR)"), Qt::CaseInsensitive);
        value.remove(QStringLiteral("(ER)"), Qt::CaseInsensitive);
    }
    // The expansion takes the innermost bracket first and puts its value (or its bare name) in
    // its place, so brackets within brackets can still make one ("(C(R))" becomes "(CR)"), as
    // can a bracket left open that a later value closes. Only plain pairs keep their brackets.
    if (!plainPairs(value)) {
        value.remove(u'(');
        value.remove(u')');
    }
    if (value != read)
        logFailure(app, procName, QString::fromUtf8(RunError::describe(RunError::InvalidPropertyValue)));
    return value;
}

}  // namespace tw
