#pragma once

#include <QByteArray>
#include <QString>

// Overwrites the memory that held a password before it is let go, so it does
// not linger in the process (and in a core dump) after use.
class SecretWipe {
public:
    SecretWipe() = delete;

    // Overwrites the text when no one else shares it, then lets it go; text
    // another holder still shares is only let go here (it is that holder's).
    static void wipe(QByteArray &bytes);
    static void wipe(QString &text);
    // Overwrites the text's memory for every holder that shares it, then lets
    // it go: for the holders' owner, which lets go of all of them right after.
    static void wipeEverywhere(QString &text);
};
