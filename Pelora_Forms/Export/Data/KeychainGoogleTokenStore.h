#pragma once

#include "GoogleTokenStore.h"

// The desktop keyring (Secret Service or KWallet through QtKeychain). Without
// a keyring, writes fail and the sign-in lasts for the session only: the
// secret is never put in a plain file instead.
class KeychainGoogleTokenStore : public GoogleTokenStore {
public:
    explicit KeychainGoogleTokenStore(QString service = QStringLiteral("PeloraForms"),
                                      QString key = QStringLiteral("GoogleSignIn"));

    void read(std::function<void(std::optional<QByteArray>)> completion) override;
    void write(const QByteArray &secret, std::function<void(bool stored, QString problem)> completion) override;
    void remove() override;

private:
    QString m_service;
    QString m_key;
};
