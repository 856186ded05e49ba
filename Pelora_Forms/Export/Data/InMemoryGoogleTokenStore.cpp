/*
 * Keeps the secret in an optional member. Making the store unavailable hides the secret from read
 * and stops write from storing it, without erasing it; remove clears it either way.
 */
#include "InMemoryGoogleTokenStore.h"

void InMemoryGoogleTokenStore::read(std::function<void(std::optional<QByteArray>)> completion)
{
    if (completion)
        completion(m_available ? m_secret : std::nullopt);
}

void InMemoryGoogleTokenStore::write(const QByteArray &secret, std::function<void(bool, QString)> completion)
{
    // A write is counted even when the store is unavailable.
    ++m_writes;
    if (m_available)
        m_secret = secret;
    if (completion)
        completion(m_available, m_available ? QString() : QStringLiteral("no keyring available"));
}

void InMemoryGoogleTokenStore::remove()
{
    m_secret.reset();
}
