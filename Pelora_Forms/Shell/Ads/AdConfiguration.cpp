/*
 * Finds the ad unit identifier in a JSON settings file. The app's support folder is searched
 * first, then a PeloraForms folder in each generic config location. The first file that exists
 * decides the result, even when it can't be used.
 */
#include "AdConfiguration.h"

#include "AppPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

QStringList AdConfiguration::searchPaths()
{
    QStringList paths{AppPaths::applicationSupport()};
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        paths.append(dir + QStringLiteral("/PeloraForms"));
    return paths;
}

QString AdConfiguration::adUnitIdentifier()
{
    for (const QString &dir : searchPaths()) {
        const QString path = dir + QLatin1Char('/') + fileName();
        if (!QFile::exists(path))
            continue;
        QString problem;
        if (auto identifier = adUnitIdentifierFromFile(path, &problem))
            return *identifier;
        qWarning("Ad settings in %s can't be used: %s", qPrintable(path), qPrintable(problem));
        // A broken file ends the search: later folders are not tried, and the identifier is empty.
        return {};
    }
    return {};
}

std::optional<QString> AdConfiguration::adUnitIdentifierFromFile(const QString &path, QString *problem)
{
    QString ignored;
    // Callers may pass no problem pointer; the reason then goes to a local that is dropped.
    QString &why = problem ? *problem : ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    // Only the first 64 KiB are read, so a longer file parses as truncated and is rejected.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        why = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonValue value = document.object().value(QStringLiteral("adUnitIdentifier"));
    if (value.isUndefined()) {
        why = QStringLiteral("it has no \"adUnitIdentifier\"");
        return std::nullopt;
    }
    if (!value.isString()) {
        why = QStringLiteral("\"adUnitIdentifier\" is not a text");
        return std::nullopt;
    }
    return value.toString().trimmed();
}
