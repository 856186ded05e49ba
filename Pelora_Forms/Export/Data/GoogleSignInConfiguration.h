#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The deployment settings of the Google sign-in and Sheets client: the OAuth
// client of this installation and the Google endpoints it talks to.
//
// Read from "GoogleSignIn.json", looked for in Application Support, then in
// the user's and the system's configuration folders ("PeloraForms/" below
// ~/.config or /etc/xdg). The file holds either our own keys
//   { "clientID": "...", "clientSecret": "...", "authorizationURL": "...",
//     "tokenURL": "...", "userinfoURL": "...", "sheetsURL": "...",
//     "requestTimeoutSeconds": 30 }
// (only the client is required) or the client file the Google Cloud console
// hands out for a desktop app ({"installed": {"client_id": ...}}).
struct GoogleSignInConfiguration {
    QString clientID;
    // Desktop OAuth clients carry a secret that is not secret in practice;
    // still never logged.
    QString clientSecret;
    QUrl authorizationURL = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    QUrl tokenURL = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    QUrl userinfoURL = QUrl(QStringLiteral("https://openidconnect.googleapis.com/v1/userinfo"));
    // Base of the Sheets API; requests go to <base>/v4/spreadsheets...
    QUrl sheetsURL = QUrl(QStringLiteral("https://sheets.googleapis.com"));
    // Every request gives up after this long without an answer.
    double requestTimeoutSeconds = 30.0;
    // Where the settings came from (empty: built in code).
    QString sourcePath;

    static QString fileName() { return QStringLiteral("GoogleSignIn.json"); }
    // The folders looked in, in order.
    static QStringList searchPaths();

    // The first configuration file found, or the defaults without a client
    // when there is none. A file that can't be used is reported and gives
    // the defaults too.
    static GoogleSignInConfiguration load();
    // Reads one file; none (with the reason in *problem) when it can't be used.
    static std::optional<GoogleSignInConfiguration> fromFile(const QString &path, QString *problem = nullptr);

    // None when sign-in can work with these settings, else why not, in words
    // for the user.
    std::optional<QString> problem() const;
};
