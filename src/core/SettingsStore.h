#pragma once
// The per-user settings store: text values addressed by application name, section and key,
// with section and key names matched without regard to case. Backed by QSettings (INI files
// under one folder, one file per application name).
//
// The user's settings are never lost to the store itself: a file Qt could not read as it stands
// (a quote left open swallows the lines after it, and the next save would write them back as one
// value) is copied aside as "<name>.ini.damaged" before the store first writes it (a copy kept
// before stays: the new one is "<name>.ini.damaged.2", ".3" and so on), and a save
// that cannot be written whole leaves the old file as it was, also where the program ends in the
// middle of it. Both are reported through the hook. Comment lines, begun with ";" or "#", are
// comments: a "#" line that Qt would read as part of another line or as a key is begun with ";"
// in the file before Qt reads it. (Qt's save writes the file without its comment lines.)
//
// Only a regular file is ever read or replaced, also where the name is a link (the file it
// names is replaced in place), at the first read and at every save: the file is read by the rule
// of files from outside (RegularFile.h), Qt's INI reader is given it through the open file itself
// (or a file in memory, where the text must differ from it), and a save replaces it whole
// (ReplacingFile) by what Qt's INI writer made of it and the changes, in a text file of the
// store's own beside it, made for that save and taken away at its end. The store looks in no
// other folder, and writes, removes or changes nothing there but its own files: one a program
// that ended in the middle of a save left is taken away at a later start, a regular file of this
// user's under a name of the store's own shape, through the folder itself (never through a link).
// A name that stands for anything else (a device such as /dev/null, a pipe, a folder, a socket)
// is neither read nor written: its values last for the run, and a save is refused and reported,
// as is one whose lock file beside the name is not a regular file, and one of a read-only file
// (ReplacingFile::isReadOnly), which stays as it was. A file that can be read is read whatever
// can be written (a settings folder that may not be written); its saves are then refused.
//
// Several programs may share a settings file. Each reads it, adds the keys it set since its last
// save (Qt's merge: the file as another program left it, with this one's changes over it) and
// replaces it under one lock beside the file ("<name>.ini.lock", Qt's lock file, taken over where
// the program that held it is gone), so that none loses a key another one saved; a key both set
// keeps the value of the last to save. The window's thread never waits for that lock: the first
// read takes it where it is free at once, else reads the file as it stands (a save replaces it
// in one step); a save only tries for it, and the changes it could not save stay unsaved, are
// saved by the next change or tried again every second, and a failure is told once for each
// cause. sync() alone (the program's close) waits for it a moment, once.

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

class EngineContext;

class SettingsStore {
public:
    // `folder` empty: the user's configuration folder for this program. `programFile` empty:
    // the running program file's name.
    explicit SettingsStore(const QString& folder = {}, const QString& programFile = {});
    ~SettingsStore();

    // The two application names: the program's title (most settings) and the program file's
    // name without its extension (named configuration sets).
    static QString titleApp() { return QStringLiteral("Tracewell"); }
    QString fileApp() const { return m_fileApp; }

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& def = {}) const;
    bool contains(const QString& app, const QString& section, const QString& key) const;
    void write(const QString& app, const QString& section, const QString& key, const QString& value);
    QStringList keys(const QString& app, const QString& section) const;
    // Saves what was written since the last save, file by file: a file is replaced only by a
    // whole new one. A save that fails is reported and tried again at the next. Where another
    // program holds a file's lock, waits for it at most a second, once for each file until the
    // lock is had again. (Without it, the store saves by itself once events run after a change.)
    void sync();

    // Set by the program: where the store says what went wrong with a file (a damaged file kept
    // aside, a failed save), as the procedure `procName` that met it.
    struct Hooks {
        std::function<void(const QString& procName, const QString& description)> report;
    } hooks;

    // Shorthands for the program's title.
    QString get(const QString& section, const QString& key, const QString& def = {}) const
    {
        return read(titleApp(), section, key, def);
    }
    void set(const QString& section, const QString& key, const QString& value)
    {
        write(titleApp(), section, key, value);
    }

    // A stored value that must convert, as a setting is read into a typed variable: a text that
    // is not a truth value or a number fails with "Type mismatch", a number beyond a whole one
    // with "Overflow" (the program's error type). Used within applyStored, which names the value.
    static bool boolValue(const QString& stored);
    static int wholeValue(const QString& stored);

    QString folder() const { return m_folder; }

    // What the program asks of the store: with `keep` on, every application, section and key
    // read from then on is listed once, in the order first asked, so that the keys the program
    // reads can be known without listing them by hand.
    struct Asked {
        QString app, section, key;
        bool operator==(const Asked&) const = default;
    };
    void keepAsked(bool keep) { m_keepAsked = keep; }
    const std::vector<Asked>& asked() const { return m_asked; }

private:
    struct File {
        QString app;
        QString name;  // the settings file's name, a link's own where it is a link
        // What the store holds, by Qt's full key ("section/key"): the file as read or last saved,
        // with what was written since.
        QVariantMap values;
        // What was written since the last whole save, by its full key: put again before each
        // save, so that a save that failed is made whole by the next one.
        QMap<QString, QString> unsaved;
        // A damaged file whose copy could not be kept, or one whose old version could not be
        // put back: it is read, never written in this run.
        bool held = false;
        // The name stood for no regular file at the first open: nothing of it is read, and the
        // values written are held in memory only, never saved in this run.
        bool notAFile = false;
        // The same for a file larger than any settings file (FileBound::kSettings).
        bool tooLarge = false;
        // The failures of saves told since the last save that went through.
        QSet<QString> told;
        // Since when another program holds the lock, as the saves since found it.
        QElapsedTimer lockHeld;
        // An explicit save waited for that lock in vain: the next ones only try.
        bool waitedInVain = false;
    };
    class Saves;
    File& entry(const QString& app) const;
    // A file whose name stands for no regular file, or one too large: its values are held in
    // memory only.
    File& standIn(std::unique_ptr<File> f, bool tooLarge) const;
    // Before the first open of a file: the old file a save that did not finish kept beside it
    // ("<name>.ini.saving") is put back where the file is not whole and holds no more keys, the
    // file in its place kept aside ("<name>.ini.replaced", ".2", ...); else it is removed, or kept
    // aside as "<name>.ini.kept" (".2", ...) where it holds a key the file lacks. False when it
    // should go back or aside and cannot, or the two could not be read to be compared: the file
    // is then not written in this run.
    bool recoverKept(const QString& fileName) const;
    // Then: where comment lines begun with "#" change how Qt reads the file, they are begun with
    // ";" in it. `found`: the file as it was. False when it could not be written so: the file is
    // then not written in this run.
    bool markComments(const QString& fileName, QByteArray& found) const;
    // The first open of a file: a file Qt could not read whole (`found`, as it was) is copied
    // aside.
    void keepDamaged(File& f, const QByteArray& found) const;
    // `explicitSave`: sync's, which may wait for the lock.
    void save(File& f, bool explicitSave) const;
    void saveAll(bool explicitSave);
    // Changes that a save by itself is to take.
    static bool pending(const File& f);
    void report(const QString& procName, const QString& description) const;
    QString findGroup(const File& f, const QString& section) const;
    QString findKey(const File& f, const QString& group, const QString& key) const;

    QString m_folder;
    QString m_fileApp;
    mutable std::vector<std::unique_ptr<File>> m_files;
    std::unique_ptr<Saves> m_saves;
    bool m_keepAsked = false;
    mutable std::vector<Asked> m_asked;
};

// A stored setting put to use: `use` is given the value stored under `key` in the program's
// `section` (`def` where there is none). A value it cannot take (it fails: a text that does not
// convert, a number beyond its type or outside what the setting takes) is named in one error-log
// line `procName` with the failure, the key and the value as stored, cut short as the error log
// quotes input ("Type mismatch: AutoConnect=maybe"), and `use` is given the default instead: the
// setting ends in its default, and the caller goes on. False when the stored value was refused.
bool applyStored(EngineContext& app, const QString& procName, const QString& section, const QString& key,
                 const QString& def, const std::function<void(const QString& value)>& use);

// A stored value that is data (a name, a label, a number as text) as it goes into a line of the
// receive buffer, at once or later: without CRs and LFs, which would end the line there and run
// the rest as a line of its own, without any "(CR)" or "(ER)" that the line's expansion (or
// brace mode's queue) turns into a line break, without any "(;)", which would join the next
// line to the value's, however they are nested, and with brackets only as plain pairs, so that
// the expansion cannot make a "(CR)" of the value's pieces. When it held any such thing, the
// error-log line `procName` says so and names the value: its key and the value as stored, cut
// short as the error log quotes input ("Invalid property value: startupparams=((( )))"). A
// caller that changes the value afterwards (cuts text out of it) cleans the result again.
QString storedData(EngineContext& app, const QString& procName, const QString& key, const QString& value);
// The cleaning alone, without the report.
QString cleanedStoredData(QStringView value);

}  // namespace tw
