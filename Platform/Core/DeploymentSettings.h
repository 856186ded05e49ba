#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Where an installation keeps its own settings files (sign-in, ads, help
// videos): Application Support, then "PeloraForms/" below the user's and the
// system's configuration folders (~/.config, /etc/xdg). The first folder that
// holds the file wins.
class DeploymentSettings {
public:
    DeploymentSettings() = delete;

    // The folders looked in, in order.
    static QStringList searchPaths();
    // The first file called fileName in those folders; empty when there is none.
    static QString findFile(const QString &fileName);
    // The JSON object of a settings file (its first 64 KiB); none, with the
    // reason in why, when it can't be read or holds no object.
    static std::optional<QJsonObject> readObject(const QString &path, QString &why);
};
