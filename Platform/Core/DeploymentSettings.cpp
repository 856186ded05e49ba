/*
 * Finds and reads deployment settings files. The search looks in Application Support first, then
 * in a "PeloraForms" folder under each generic config location, and the first file that exists
 * wins. Reads are capped at maximumFileBytes through RegularFileReader and must parse to a JSON
 * object; each failure writes its reason into why.
 */
#include "DeploymentSettings.h"

#include "AppPaths.h"
#include "RegularFileReader.h"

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
        // Only existence is checked here, so a file that is found can still fail to read.
        if (QFile::exists(path))
            return path;
    }
    return {};
}

std::optional<QByteArray> DeploymentSettings::readFile(const QString &path, QString &why)
{
    RegularFileReader::Failure failure{};
    std::optional<QByteArray> bytes = RegularFileReader::read(path, maximumFileBytes, &failure);
    // why is written only on failure; on success it keeps what the caller put there.
    if (!bytes)
        why = RegularFileReader::reason(failure, maximumFileBytes);
    return bytes;
}

std::optional<QJsonObject> DeploymentSettings::readObject(const QString &path, QString &why)
{
    const std::optional<QByteArray> bytes = readFile(path, why);
    if (!bytes)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    // Valid JSON whose top level is an array or a scalar is refused too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        why = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

bool DeploymentSettings::readText(const QJsonObject &object, const QString &key, QString *out, QString &why)
{
    const QJsonValue value = object.value(key);
    // A missing key is not an error, and *out keeps the caller's default.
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
