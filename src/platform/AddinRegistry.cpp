/*
 * Finds the add-in plugins of one folder and hands out their factories. The first call of files,
 * rejected or factory runs scan, which sorts each ".so" file into m_files or m_rejected from its
 * metadata alone. factory then looks a name up in those lists and loads the library only on a
 * match. m_files and m_loaders run in parallel, so entry i of one belongs to entry i of the other.
 */
#include "core/TextNum.h"
#include "platform/AddinRegistry.h"

#include "core/RunError.h"
#include "platform/AddinControl.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QRegularExpression>

namespace tw {

namespace {

// Refuses an empty base and one with a dot, slash or space inside: "my.clock.so" has the base
// "my.clock" and is turned down.
bool isPlainName(const QString& base)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(base).hasMatch();
}

// The base "Clock" gives "Clock.Clock_obj".
QString classOf(const QString& base) { return base + u'.' + base + QStringLiteral("_obj"); }

[[noreturn]] void fail(const QString& text) { throw RunError(RunError::InvalidCall, text); }

}  // namespace

AddinRegistry::AddinRegistry(QString controlsDir) : m_dir(std::move(controlsDir)) {}

// A loader's end does not unload its library: controls it made may outlive the registry.
AddinRegistry::~AddinRegistry() = default;

const std::vector<AddinRegistry::File>& AddinRegistry::files()
{
    scan();
    return m_files;
}

const std::vector<AddinRegistry::Rejected>& AddinRegistry::rejected()
{
    scan();
    return m_rejected;
}

void AddinRegistry::scan()
{
    if (m_scanned)
        return;
    // Set before the folder is read, so a missing or empty folder is not tried again and files
    // added later go unnoticed.
    m_scanned = true;
    const QFileInfoList entries =
        QDir(m_dir).entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries) {
        const QString path = fi.absoluteFilePath();
        // The name filter lets through only names ending in ".so", in either case, so there are
        // always three characters to cut.
        const QString base = fi.fileName().chopped(3);
        if (!isPlainName(base)) {
            m_rejected.push_back({path, QStringLiteral("the name is not letters, digits and \"_\"")});
            continue;
        }
        // Only the metadata is read; the library is not loaded.
        const QJsonObject meta = QPluginLoader(path).metaData();
        if (meta.isEmpty()) {
            m_rejected.push_back({path, QStringLiteral("not a Qt plugin")});
            continue;
        }
        if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(TW_ADDIN_FACTORY_IID)) {
            m_rejected.push_back({path, QStringLiteral("not an add-in control plugin")});
            continue;
        }
        // Qt keeps the plugin's own JSON under "MetaData", beside the "IID" key. A missing or
        // mistyped entry yields an empty array and ends in the rejection below.
        const QJsonArray classes =
            meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("classes")).toArray();
        QString found;
        for (const auto& c : classes)
            if (equalsCI(c.toString(), classOf(base)))
                found = c.toString();
        // What was kept is the declared spelling, not the one built from the file name, because
        // the factory is asked for the class as its metadata writes it.
        if (found.isEmpty()) {
            m_rejected.push_back({path, QStringLiteral("it does not declare the class ") + classOf(base)});
            continue;
        }
        m_files.push_back({path, base, found});
        // An empty slot keeps the indexes in step until factory fills it.
        m_loaders.push_back(nullptr);
    }
}

AddinFactory& AddinRegistry::factory(const QString& base, QString& className)
{
    if (!isPlainName(base))
        fail(QStringLiteral("No add-in control class ") + classOf(base));
    scan();
    for (size_t i = 0; i < m_files.size(); ++i) {
        const File& f = m_files[i];
        if (!equalsCI(f.base, base))
            continue;
        auto& loader = m_loaders[i];
        if (!loader)
            loader = std::make_unique<QPluginLoader>(f.path);
        // Loads the library if needed and returns the same root object on later calls; the caller
        // gets a reference and must not delete it.
        QObject* root = loader->instance();
        if (!root)
            fail(f.path + QStringLiteral(" is not a valid add-in control: ") + loader->errorString());
        // The metadata only claimed the interface; this tests the real object.
        auto* factory = qobject_cast<AddinFactory*>(root);
        if (!factory)
            fail(f.path + QStringLiteral(" is not a valid add-in control: no add-in factory"));
        className = f.className;
        return *factory;
    }
    // A file that was found but turned down is reported with its reason, rather than as not
    // installed.
    for (const Rejected& r : m_rejected)
        if (equalsCI(QFileInfo(r.path).fileName().chopped(3), base))
            fail(r.path + QStringLiteral(" is not a valid add-in control: ") + r.reason);
    fail(QStringLiteral("No add-in control class ") + classOf(base) + QStringLiteral(" in ") + m_dir);
}

}  // namespace tw
