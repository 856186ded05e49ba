#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Deployment settings of the advertising: the ad unit of this installation,
// one identifier for both the app-open and the interstitial ad.
//
// Read from "Ads.json", looked for in Application Support, then in the
// user's and the system's configuration folders ("PeloraForms/" below
// ~/.config or /etc/xdg):
//   { "adUnitIdentifier": "..." }
// Without a usable file the identifier is empty and no ad ever loads.
class AdConfiguration {
public:
    AdConfiguration() = delete;

    static QString adUnitIdentifier();

    static QString fileName() { return QStringLiteral("Ads.json"); }
    // The folders looked in, in order.
    static QStringList searchPaths();
    // The identifier one file holds; none (with the reason in *problem) when
    // the file can't be used.
    static std::optional<QString> adUnitIdentifierFromFile(const QString &path, QString *problem = nullptr);
};
