#pragma once

#include <QDateTime>
#include <QString>

// Temporary AWS credentials handed out by the identity pool. Secrets: never
// logged, never stored; they live in memory until they expire.
struct AWSCredentials {
    QString accessKeyId;
    QString secretKey;
    QString sessionToken;
    QDateTime expiration;

    // Whether they can still sign a request started at `now`: five minutes
    // are kept in hand for a request that takes long to arrive.
    bool isUsable(const QDateTime &now) const
    {
        return !accessKeyId.isEmpty() && !secretKey.isEmpty() && expiration.isValid() &&
               now.secsTo(expiration) > 5 * 60;
    }
};
