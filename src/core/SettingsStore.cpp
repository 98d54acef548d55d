#include "core/SettingsStore.h"

#include "core/RunError.h"
#include "core/TextNum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace tw {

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

QSettings& SettingsStore::file(const QString& app) const
{
    // The application name is taken as written: the program's title and the program file's
    // name differ only in case and must stay two stores.
    for (auto& [name, s] : m_files)
        if (name == app)
            return *s;
    auto s = std::make_unique<QSettings>(m_folder + u'/' + app + QStringLiteral(".ini"),
                                         QSettings::IniFormat);
    m_files.emplace_back(app, std::move(s));
    return *m_files.back().second;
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
    QSettings& s = file(app);
    QString g = findGroup(s, section);
    if (g.isEmpty())
        g = flat(section);
    QString k = findKey(s, g, key);
    if (k.isEmpty())
        k = flat(key);
    s.setValue(g + u'/' + k, value);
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
    for (auto& [name, s] : m_files)
        s->sync();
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

}  // namespace tw
