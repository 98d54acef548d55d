#pragma once
// The link's passwords (the TCP password, the FTP password and the default password sent when
// the TCP password box is empty) live in the system's secret store, never in the settings
// files. Where no secret store answers, a password is kept for the running session only, and
// the log list says so once.
//
// `maskSecrets` hides the password fields of "!PORT TCP,…" and "!FTPC …" lines in text that is
// about to be shown or logged.

#include "platform/SecretStore.h"

#include <QString>

namespace tw {

class EngineContext;

class LinkPasswords {
public:
    LinkPasswords(EngineContext& app, SecretStore& store);

    // Reads the passwords (the options load). A password an older version left in the clear
    // in the settings moves into the secret store, and its settings key is emptied.
    void load();

    QString tcpPassword() { return read(kTcp); }
    QString ftpPassword() { return read(kFtp); }
    // The password sent when the TCP password box is empty; empty by default.
    QString defaultPassword() { return read(kDefault); }

    // For the options' "Set as default" buttons: store a password.
    void storeTcpPassword(const QString& pw) { write(kTcp, pw); }
    void storeFtpPassword(const QString& pw) { write(kFtp, pw); }
    void storeDefaultPassword(const QString& pw) { write(kDefault, pw); }

    bool sessionOnly() const { return m_sessionOnly; }

    static constexpr const char* kTcp = "PSWD";
    static constexpr const char* kFtp = "FTPPASS";
    static constexpr const char* kDefault = "DefaultPSWD";

private:
    QString read(const char* key);
    void write(const char* key, const QString& value);
    void migrate(const char* key);
    void noStore();

    EngineContext& m_app;
    SecretStore& m_store;
    MemorySecretStore m_session;
    bool m_sessionOnly = false;
};

// Text with the password field of every "!PORT TCP,…" and "!FTPC …" line replaced by
// asterisks (any letter case; lines separated by CR or LF).
QString maskSecrets(const QString& text);

}  // namespace tw
