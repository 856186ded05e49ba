#include "DeploymentSettings.h"

#include "AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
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

std::optional<QJsonObject> DeploymentSettings::readObject(const QString &path, QString &why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        why = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

bool DeploymentSettings::readText(const QJsonObject &object, const QString &key, QString *out, QString &why)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        why = QStringLiteral("\"%1\" is not a text").arg(key);
        return false;
    }
    *out = value.toString().trimmed();
    return true;
}

void DeploymentSettings::warnUnusable(const char *what, const QString &path, const QString &why)
{
    qWarning("%s in %s can't be used: %s", what, qPrintable(path), qPrintable(why));
}
