#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Where the Google sign-in keeps its one secret (the refresh token and the
// account it belongs to) between runs. Never a plain file. Every completion
// runs once, on the main thread, possibly before the call returns.
class GoogleTokenStore {
public:
    virtual ~GoogleTokenStore() = default;

    // The stored secret, or none when there is none or it can't be read.
    virtual void read(std::function<void(std::optional<QByteArray>)> completion) = 0;
    // stored: false when the secret could not be kept (no keyring); the
    // reason, for the console, comes along.
    virtual void write(const QByteArray &secret, std::function<void(bool stored, QString problem)> completion) = 0;
    virtual void remove() = 0;
};
