#pragma once
// Maps the program's Windows-form paths onto this system: the program folder, the edition's
// documents folder, "\" separators, drive-letter roots, and names that differ only in case.

#include <QString>
#include <QStringList>

namespace tw {

struct PathConfig {
    QString programDir;    // empty: TRACEWELL_HOME, else the executable's folder
    QString documentsDir;  // empty: the user's documents folder
    QString driveRoot;     // empty: the user's home folder (what "c:\" stands for)
};

class Paths {
public:
    explicit Paths(const PathConfig& cfg = {});

    // The program folder with a trailing "/".
    QString programDir() const { return m_programDir; }
    // The user's documents folder with a trailing "/" (the shell folder lookup).
    QString documentsDir() const { return m_documentsDir; }
    QString driveRoot() const { return m_driveRoot; }

    // Turns a Windows-form path into a path of this system: "\" becomes "/", a drive root such
    // as "c:\" becomes the drive root folder, runs of separators collapse, and each component
    // of an existing file or folder is found without regard to case. A relative path stays
    // relative (resolved against `base` when given). `listed` (when given) receives the
    // folders whose entries the case-insensitive look-up read.
    QString toNative(const QString& winPath, const QString& base = {}, QStringList* listed = nullptr) const;

    // Case-insensitive lookup of an existing path: returns the path as it exists on disk, or
    // the input with the existing prefix corrected when the rest does not exist. The result
    // depends on nothing but the entries of the folders given in `listed` (when given) and
    // on the path itself existing (when none were listed).
    static QString resolveCase(const QString& nativePath, QStringList* listed = nullptr);

    // Whether a file name the program is given names its own place: a drive ("c:\data\x.txt";
    // any name holding ":", as names with a drive have always been told) or this system's root
    // ("/srv/x.txt"). Every other name lies in the folder that the command keeps its files in.
    static bool isFullPath(const QString& name);
    // `name` as it stands when it is a full path, else `folder` & name (the folder's text ends
    // with its separator).
    static QString inFolder(const QString& folder, const QString& name);
    // The file that a file name given to the program stands for, in the program's form: blanks
    // at both ends are no part of the name, nor are separators at its end (a name names a file,
    // the last part of its path; a lone separator stays as it is); a full path stands as it is
    // and any other name lies in `folder` (inFolder).
    static QString fileIn(const QString& folder, const QString& name);
    // That file as this system's path: toNative(fileIn), so that a name found without regard to
    // case is the file found. What a command asks the file-access guard about, names in its
    // messages and opens is this one path.
    QString filePath(const QString& folder, const QString& name) const;

    // Joins a folder and a name with exactly one separator between them.
    static QString join(const QString& dir, const QString& name);

    // Replaces every occurrence of the path part `part` in `text` by `with`, "\" and "/"
    // matching each other and, in any case, letters as equalsCI matches them. An empty part
    // replaces nothing.
    enum class Letters { Exact, AnyCase };
    static QString replacePathPart(const QString& text, const QString& part, const QString& with, Letters letters);

private:
    QString m_programDir, m_documentsDir, m_driveRoot;
};

}  // namespace tw
