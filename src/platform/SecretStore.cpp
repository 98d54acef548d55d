#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace tw {

namespace {
const QString kService = QStringLiteral("Tracewell");
constexpr int kAnswerTimeoutMs = 5000;

// Runs a keychain job to its end; false when it did not finish in time.
bool runJob(QKeychain::Job& job)
{
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done;
}
}  // namespace

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(false);
    job->setKey(key);
    const bool done = runJob(*job);
    std::optional<QString> out;
    if (done && job->error() == QKeychain::NoError)
        out = job->textData();
    else if (done && job->error() == QKeychain::EntryNotFound)
        out = QString();
    // A job that did not finish may still answer later: it deletes itself then.
    if (done)
        delete job;
    else
        job->setAutoDelete(true);
    return out;
}

bool KeychainSecretStore::write(const QString& key, const QString& value)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    const bool done = runJob(*job);
    const bool ok = done && job->error() == QKeychain::NoError;
    if (done)
        delete job;
    else
        job->setAutoDelete(true);
    return ok;
}

}  // namespace tw
