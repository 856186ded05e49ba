#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A signed-in Google account as the sign-in client hands it over.
struct GoogleUser {
    QString userID;
    QString email;
    QString name;
    // The account picture as the account service gives it; empty when the
    // account has none.
    QUrl pictureURL = {};

    bool operator==(const GoogleUser &) const = default;

    // The picture at a requested size in pixels (square), or none when the
    // account has no picture.
    std::optional<QUrl> profilePictureURL(int dimension) const;
};
