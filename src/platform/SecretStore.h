#pragma once
// The system's secret store, behind a small interface: passwords are never written to the
// settings files. The real store goes through QtKeychain; tests use the in-memory one.

#include <QHash>
#include <QString>
#include <optional>

namespace tw {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The stored text; an empty text when nothing is stored under the key; nullopt when no
    // secret store answers.
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when no secret store answers.
    virtual bool write(const QString& key, const QString& value) = 0;
};

// Secrets held in memory only (tests, and the session-only fall-back).
class MemorySecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override
    {
        if (!m_answers)
            return std::nullopt;
        return m_values.value(key);
    }
    bool write(const QString& key, const QString& value) override
    {
        if (!m_answers)
            return false;
        m_values.insert(key, value);
        return true;
    }
    // A store that does not answer, as on a machine without a secret service.
    void setAnswers(bool on) { m_answers = on; }
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
    bool m_answers = true;
};

// The system's secret store through QtKeychain, under the program's service name. Each call
// waits for the store's answer (at most a few seconds) without handling user input.
class KeychainSecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
};

}  // namespace tw
