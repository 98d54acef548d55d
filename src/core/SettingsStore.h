#pragma once
// The per-user settings store: text values addressed by application name, section and key,
// with section and key names matched without regard to case. Backed by QSettings (INI files
// under one folder, one file per application name).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSettings;

namespace tw {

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
    void sync();

    // Shorthands for the program's title.
    QString get(const QString& section, const QString& key, const QString& def = {}) const
    {
        return read(titleApp(), section, key, def);
    }
    void set(const QString& section, const QString& key, const QString& value)
    {
        write(titleApp(), section, key, value);
    }

    // A stored value that must convert, read as a setting is read into a typed variable: a text
    // that is not a truth value or a number fails with "Type mismatch", a number beyond a whole
    // one with "Overflow" (the program's error type).
    bool getBool(const QString& section, const QString& key, const QString& def) const;
    int getWhole(const QString& section, const QString& key, const QString& def) const;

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
    QSettings& file(const QString& app) const;
    QString findGroup(QSettings& s, const QString& section) const;
    QString findKey(QSettings& s, const QString& group, const QString& key) const;

    QString m_folder;
    QString m_fileApp;
    mutable std::vector<std::pair<QString, std::unique_ptr<QSettings>>> m_files;
    bool m_keepAsked = false;
    mutable std::vector<Asked> m_asked;
};

}  // namespace tw
