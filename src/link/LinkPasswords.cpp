#include "link/LinkPasswords.h"

#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/TextNum.h"
#include "core/LogList.h"

namespace tw {

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kMask = QStringLiteral("********");

// Masks the fields from `from` (0-based, split at ",") to the end of one instruction's argument.
QString maskFields(QStringView args, int from)
{
    QStringList f = args.toString().split(u',');
    if (f.size() <= from)
        return args.toString();
    bool any = false;
    for (int i = from; i < f.size(); ++i)
        any = any || !trim(f[i]).isEmpty();
    f = f.mid(0, from);
    f << (any ? kMask : QString());
    return f.join(u',');
}
}  // namespace

LinkPasswords::LinkPasswords(EngineContext& app, SecretStore& store) : m_app(app), m_store(store) {}

void LinkPasswords::noStore()
{
    if (m_sessionOnly)
        return;
    m_sessionOnly = true;
    m_app.logList().addLog(
        QStringLiteral("No secret store answers: passwords are kept for this session only"));
}

QString LinkPasswords::read(const char* key)
{
    const QString k = QLatin1String(key);
    if (!m_sessionOnly) {
        // The secret store answers in an event loop of its own: a wait of the bound on nested
        // waits.
        const NestedWaits::Wait wait(m_app.dialogs().waits());
        if (const auto v = m_store.read(k))
            return *v;
        noStore();
    }
    return m_session.read(k).value_or(QString());
}

void LinkPasswords::write(const char* key, const QString& value)
{
    const QString k = QLatin1String(key);
    if (!m_sessionOnly) {
        const NestedWaits::Wait wait(m_app.dialogs().waits());
        if (m_store.write(k, value))
            return;
    }
    noStore();
    m_session.write(k, value);
}

void LinkPasswords::migrate(const char* key)
{
    SettingsStore& st = m_app.settings();
    const QString k = QLatin1String(key);
    const QString clear = st.get(kSection, k);
    if (clear.isEmpty())
        return;
    write(key, clear);
    // Only a password the secret store took leaves the settings file; without a store the
    // file stays as the older version left it.
    if (!m_sessionOnly)
        st.set(kSection, k, QString());
}

void LinkPasswords::load()
{
    migrate(kTcp);
    migrate(kFtp);
}

namespace {
// Whether "!PORT" or "!FTPC" (case ignored) occurs: the raw log asks this of the whole receive
// buffer before every line, so the search goes from "!" to "!" instead of comparing at every
// character.
bool mayHoldSecret(QStringView text)
{
    for (qsizetype i = text.indexOf(u'!'); i >= 0; i = text.indexOf(u'!', i + 1)) {
        const QStringView word = text.mid(i + 1, 4);
        if (equalsCI(word, u"PORT") || equalsCI(word, u"FTPC"))
            return true;
    }
    return false;
}
}  // namespace

QString maskSecrets(const QString& text)
{
    if (!mayHoldSecret(text))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        QStringView line = QStringView(text).mid(i, end - i);
        QString masked;
        const int port = instrCI(line, u"!PORT");
        const int ftp = instrCI(line, u"!FTPC");
        if (port > 0) {
            // The keyword's four letters, then the argument; a TCP set-up carries the password
            // in its fourth field.
            const qsizetype a = port - 1 + 5;
            const QStringView args = line.mid(a);
            const qsizetype comma = args.indexOf(u',');
            if (comma >= 0 && equalsCI(trim(args.left(comma)), u"TCP"))
                masked = line.left(a).toString() + maskFields(args, 3);
        } else if (ftp > 0) {
            const qsizetype a = ftp - 1 + 5;
            masked = line.left(a).toString() + maskFields(line.mid(a), 5);
        }
        out += masked.isNull() ? line.toString() : masked;
        if (end < text.size())
            out += text[end];
        i = end + 1;
    }
    return out;
}

}  // namespace tw
