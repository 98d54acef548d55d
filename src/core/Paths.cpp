/*
 * Settles the program, documents and drive-root folders once, then turns names written with drive
 * letters and backslashes into paths for the local file system. A name is trimmed and put into its
 * folder, a drive letter gives way to the drive root, and the parts are then matched against the
 * directories without regard to letter case. The three stored folders end in "/" unless empty, as
 * the plain concatenations need.
 */
#include "core/Paths.h"

#include "core/TextNum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tw {

namespace {
// An empty folder stays empty, since a lone "/" would make it the root of the file system.
QString withSlash(QString s)
{
    if (!s.isEmpty() && !s.endsWith(u'/'))
        s += u'/';
    return s;
}
}  // namespace

Paths::Paths(const PathConfig& cfg)
{
    QString prog = cfg.programDir;
    if (prog.isEmpty())
        prog = qEnvironmentVariable("TRACEWELL_HOME");
    // Qt knows this directory only once a QCoreApplication exists, so one must be there first when
    // neither setting is given.
    if (prog.isEmpty())
        prog = QCoreApplication::applicationDirPath();
    m_programDir = withSlash(QDir::cleanPath(prog));

    QString docs = cfg.documentsDir;
    if (docs.isEmpty())
        docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_documentsDir = withSlash(QDir::cleanPath(docs));

    QString root = cfg.driveRoot;
    if (root.isEmpty())
        root = QDir::homePath();
    m_driveRoot = withSlash(QDir::cleanPath(root));
}

QString Paths::replacePathPart(const QString& text, const QString& part, const QString& with, Letters letters)
{
    if (part.isEmpty())
        return text;
    // Both separators become "/" in the copies searched; the result is cut from the text itself.
    QString hay = text;
    // One character replaces one, so offsets found in the copy also hold in the text.
    hay.replace(u'\\', u'/');
    QString needle = part;
    needle.replace(u'\\', u'/');
    QString out;
    qsizetype from = 0;
    // Offsets count from 0 here and from 1 in instrCI, whose 0 for no match becomes the -1 that
    // ends the loop.
    auto find = [&](qsizetype start) {
        if (letters == Letters::AnyCase)
            return qsizetype(instrCI(hay, needle, int(start) + 1)) - 1;
        return hay.indexOf(needle, start);
    };
    for (qsizetype at = find(0); at >= 0; at = find(from)) {
        out += QStringView(text).mid(from, at - from);
        out += with;
        // The search resumes behind the match, so inserted text is not searched: in "C:\Prog\a",
        // replacing "c:/prog" by "D:" in any case gives "D:\a".
        from = at + needle.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

// A colon counts anywhere, but a leading backslash does not make a path full: "\x" still goes into
// the folder.
bool Paths::isFullPath(const QString& name) { return name.contains(u':') || name.startsWith(u'/'); }

QString Paths::inFolder(const QString& folder, const QString& name)
{
    return isFullPath(name) ? name : folder + name;
}

QString Paths::fileIn(const QString& folder, const QString& name)
{
    QString given = trim(name);
    // The look-up keeps a separator at the end only while the file is there: cut here, the
    // path is the same whether the file exists or not.
    while (given.size() > 1 && (given.endsWith(u'/') || given.endsWith(u'\\')))
        given.chop(1);
    return inFolder(folder, given);
}

QString Paths::filePath(const QString& folder, const QString& name) const { return toNative(fileIn(folder, name)); }

QString Paths::join(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    QString d = dir;
    while (d.endsWith(u'/') || d.endsWith(u'\\'))
        d.chop(1);
    QString n = name;
    while (n.startsWith(u'/') || n.startsWith(u'\\'))
        n.remove(0, 1);
    return d + u'/' + n;
}

QString Paths::toNative(const QString& winPath, const QString& base, QStringList* listed) const
{
    QString p = winPath;
    p.replace(u'\\', u'/');
    // Every drive letter leads to the same root: with "/home/u/", "C:\Data\x" becomes
    // "/home/u//Data/x", whose doubled slash is merged below. "C:x" does not match and stays
    // relative.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:(/|$)"));
    if (drive.match(p).hasMatch())
        p = m_driveRoot + p.mid(2);
    else if (!base.isEmpty() && QDir::isRelativePath(p))
        p = join(base, p);
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    p.replace(runs, QStringLiteral("/"));
    return resolveCase(p, listed);
}

// Keeps each part that exists as written and looks the others up in their parent directory.
// `listed` receives the directories read, even those without a match, and nothing when the whole
// path exists at once.
QString Paths::resolveCase(const QString& nativePath, QStringList* listed)
{
    if (nativePath.isEmpty() || QFileInfo::exists(nativePath))
        return nativePath;
    const bool absolute = nativePath.startsWith(u'/');
    const QStringList parts = nativePath.split(u'/', Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = cur.isEmpty() ? part : (cur.endsWith(u'/') ? cur + part : cur + u'/' + part);
        if (!QFileInfo::exists(next) && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QDir dir(cur.isEmpty() ? QStringLiteral(".") : cur);
            if (listed)
                listed->append(dir.path());
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString found;
            for (const QString& e : entries)
                if (equalsCI(e, part)) {
                    // With several names differing only in case, the first in the listing's order
                    // wins.
                    found = e;
                    break;
                }
            if (found.isEmpty()) {
                // The rest does not exist: keep it as written.
                QStringList rest = parts.mid(i);
                // With only "/data" present, "/Data/New/a" gives "/data/New/a"; a separator at the
                // end is lost here.
                return cur.isEmpty() ? rest.join(u'/')
                                     : (cur.endsWith(u'/') ? cur : cur + u'/') + rest.join(u'/');
            }
            next = cur.isEmpty() ? found : (cur.endsWith(u'/') ? cur + found : cur + u'/' + found);
        }
        cur = next;
    }
    // The split dropped the empty last part, so a fully resolved path gets its final separator
    // back.
    if (nativePath.endsWith(u'/') && !cur.endsWith(u'/'))
        cur += u'/';
    return cur;
}

}  // namespace tw
