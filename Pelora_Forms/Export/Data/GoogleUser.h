#pragma once

#include <QString>

// A signed-in Google account as the sign-in client hands it over.
struct GoogleUser {
    QString userID;
    QString email;
    QString name;

    bool operator==(const GoogleUser &) const = default;
};
