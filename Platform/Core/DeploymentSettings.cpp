#include "DeploymentSettings.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QStringList DeploymentSettings::searchPaths()
{
    QStringList paths{AppPaths::applicationSupport()};
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        paths.append(dir + QStringLiteral("/PeloraForms"));
    return paths;
}

QString DeploymentSettings::findFile(const QString &fileName)
{
    for (const QString &dir : searchPaths()) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFile::exists(path))
            return path;
    }
    return {};
}
