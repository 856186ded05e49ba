#include "HelpVideoConfiguration.h"

#include "DeploymentSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Adds the addresses of the file at path; a missing file adds nothing.
void readInto(const QString &path, QHash<QString, QString> &urls, bool reportMissing)
{
    QFile file(path);
    if (!file.exists()) {
        if (reportMissing)
            qWarning("Help videos: %s is missing", qPrintable(path));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Help videos: can't read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return;
    }
    QString error;
    const std::optional<QHash<QString, QString>> read = HelpVideoConfiguration::parse(file.readAll(), &error);
    if (!read) {
        qWarning("Help videos: %s is left out: %s", qPrintable(path), qPrintable(error));
        return;
    }
    urls.insert(*read);
}

} // namespace

QStringList HelpVideoConfiguration::searchPaths()
{
    return DeploymentSettings::searchPaths();
}

QString HelpVideoConfiguration::localFilePath()
{
    return DeploymentSettings::findFile(fileName());
}

QHash<QString, QString> HelpVideoConfiguration::videoURLs()
{
    QHash<QString, QString> urls;
    readInto(shippedFilePath(), urls, true);
    const QString local = localFilePath();
    if (!local.isEmpty())
        readInto(local, urls, false);
    return urls;
}

std::optional<QHash<QString, QString>> HelpVideoConfiguration::parse(const QByteArray &json, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<QHash<QString, QString>> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return fail(QStringLiteral("the top level is not an object"));
    const QJsonValue entries = document.object().value(QStringLiteral("helpVideos"));
    if (!entries.isArray())
        return fail(QStringLiteral("\"helpVideos\" is missing or not an array"));

    QHash<QString, QString> urls;
    const QJsonArray list = entries.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject entry = list.at(i).toObject();
        const QJsonValue title = entry.value(QStringLiteral("videoTitle"));
        const QJsonValue url = entry.value(QStringLiteral("videoURL"));
        if (!title.isString() || !url.isString()) {
            qWarning("Help videos: entry %lld has no text \"videoTitle\" and \"videoURL\"; skipped",
                     static_cast<long long>(i + 1));
            continue;
        }
        urls.insert(title.toString(), url.toString());
    }
    return urls;
}
