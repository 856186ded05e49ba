/*
 * Each operation starts a self-deleting QtKeychain job for the same service and key, and reports
 * back through that job's finished signal. Every job has its insecure fallback switched off, so
 * without a keyring the secret is not written anywhere else.
 */
#include "KeychainGoogleTokenStore.h"

#include <qt6keychain/keychain.h>

KeychainGoogleTokenStore::KeychainGoogleTokenStore(QString service, QString key)
    : m_service(std::move(service)), m_key(std::move(key))
{
}

void KeychainGoogleTokenStore::read(std::function<void(std::optional<QByteArray>)> completion)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_key);
    // completion is captured by value, so it stays alive until the job finishes. Auto-delete frees
    // the job after finished.
    QObject::connect(job, &QKeychain::Job::finished, [completion](QKeychain::Job *finished) {
        auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(finished);
        std::optional<QByteArray> secret;
        // A missing entry, the usual case before the first sign-in, gives none without a warning.
        // Any other error also gives none but is logged.
        if (readJob->error() == QKeychain::NoError)
            secret = readJob->binaryData();
        else if (readJob->error() != QKeychain::EntryNotFound)
            qWarning("The keyring could not give the Google sign-in back: %s", qPrintable(readJob->errorString()));
        if (completion)
            completion(secret);
    });
    job->start();
}

void KeychainGoogleTokenStore::write(const QByteArray &secret, std::function<void(bool, QString)> completion)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_key);
    job->setBinaryData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [completion](QKeychain::Job *finished) {
        // On failure, the keyring's own error text is handed back as the problem.
        const bool stored = finished->error() == QKeychain::NoError;
        if (completion)
            completion(stored, stored ? QString() : finished->errorString());
    });
    job->start();
}

void KeychainGoogleTokenStore::remove()
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_key);
    QObject::connect(job, &QKeychain::Job::finished, [](QKeychain::Job *finished) {
        // Removing an entry that was never stored is not worth a warning. remove has no
        // completion, so callers cannot wait for it.
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            qWarning("The keyring could not forget the Google sign-in: %s", qPrintable(finished->errorString()));
    });
    job->start();
}
