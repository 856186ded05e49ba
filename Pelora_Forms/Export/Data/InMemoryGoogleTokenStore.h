#pragma once

#include "GoogleTokenStore.h"

// A token store that lives as long as the object: for tests, and for runs
// without a keyring. It can act as an unavailable keyring.
class InMemoryGoogleTokenStore : public GoogleTokenStore {
public:
    void read(std::function<void(std::optional<QByteArray>)> completion) override;
    void write(const QByteArray &secret, std::function<void(bool stored, QString problem)> completion) override;
    void remove() override;

    std::optional<QByteArray> secret() const { return m_secret; }
    void setSecret(const std::optional<QByteArray> &secret) { m_secret = secret; }
    // When unavailable, writes fail and reads find nothing.
    void setAvailable(bool available) { m_available = available; }
    int writes() const { return m_writes; }

private:
    std::optional<QByteArray> m_secret;
    bool m_available = true;
    int m_writes = 0;
};
