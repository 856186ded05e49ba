#pragma once

#include <QString>

// Why a Google sign-in or Sheets request did not succeed.
struct GoogleError {
    enum class Kind {
        notConfigured, // no OAuth client set up for this installation
        notSignedIn,   // no account, or its sign-in can no longer be used
        cancelled,     // replaced by a newer sign-in, or signed out meanwhile
        network,       // no answer: offline, refused, TLS...
        timeout,       // no answer in time
        http,          // the service answered with an error status
        badReply,      // an answer that is not what the service promises
    };

    Kind kind = Kind::network;
    int httpStatus = 0; // the HTTP status for Kind::http, else 0
    QString message;    // the reason, for the console; never holds a token

    QString description() const;
};
