/*
 * Reads the ad unit identifier from the deployment settings files. DeploymentSettings does the
 * searching and loading, and adUnitIdentifierFromFile judges one file, giving a reason for each
 * refusal.
 */
#include "AdConfiguration.h"

#include "DeploymentSettings.h"

#include <QJsonObject>

QStringList AdConfiguration::searchPaths()
{
    return DeploymentSettings::searchPaths();
}

QString AdConfiguration::adUnitIdentifier()
{
    return DeploymentSettings::load<QString>(fileName(), "Ad settings", &adUnitIdentifierFromFile);
}

std::optional<QString> AdConfiguration::adUnitIdentifierFromFile(const QString &path, QString *problem)
{
    QString ignored;
    // Callers who pass no problem string still get one to write to, so the steps below need no
    // null checks.
    QString &why = problem ? *problem : ignored;
    const std::optional<QJsonObject> document = DeploymentSettings::readObject(path, why);
    if (!document)
        return std::nullopt;
    const QString key = QStringLiteral("adUnitIdentifier");
    // A missing key gets its own reason here; a value that is present is then checked by readText.
    if (!document->contains(key)) {
        why = QStringLiteral("it has no \"adUnitIdentifier\"");
        return std::nullopt;
    }
    QString identifier;
    if (!DeploymentSettings::readText(*document, key, &identifier, why))
        return std::nullopt;
    return identifier;
}
