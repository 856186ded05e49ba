#pragma once

#include <QString>
#include <QStringList>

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
};
