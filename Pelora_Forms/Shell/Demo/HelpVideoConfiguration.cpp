/*
 * Builds the title-to-address table of the help videos. videoURLs reads the shipped resource first
 * and then, if DeploymentSettings finds an installation file, merges that file over it. parse
 * rejects a whole file that is not JSON, has no object at the top or lacks the helpVideos array,
 * but skips single bad entries. A file that fails is logged and adds nothing, so the other file's
 * addresses stay.
 */
#include "HelpVideoConfiguration.h"

#include "DeploymentSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

void addParsed(const QString &path, const QByteArray &json, QHash<QString, QString> &urls)
{
    QString error;
    const std::optional<QHash<QString, QString>> read = HelpVideoConfiguration::parse(json, &error);
    if (!read) {
        qWarning("Help videos: %s is left out: %s", qPrintable(path), qPrintable(error));
        return;
    }
    // Inserting a whole hash replaces the values of keys already present, which lets the local
    // file override shipped addresses while titles it lacks keep theirs.
    urls.insert(*read);
}

// The addresses the app ships with, built into it.
void readShipped(QHash<QString, QString> &urls)
{
    QFile file(HelpVideoConfiguration::shippedFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Help videos: can't read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return;
    }
    addParsed(file.fileName(), file.readAll(), urls);
}

// An installation's file, bounded as every settings file: a pipe there
// would hold the start for ever, a huge file would take all memory.
void readLocal(const QString &path, QHash<QString, QString> &urls)
{
    QString why;
    const std::optional<QByteArray> json = DeploymentSettings::readFile(path, why);
    if (!json) {
        qWarning("Help videos: can't read %s: %s", qPrintable(path), qPrintable(why));
        return;
    }
    addParsed(path, *json, urls);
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
    readShipped(urls);
    const QString local = localFilePath();
    // Without an installation file the path is empty, and only the shipped addresses are returned.
    if (!local.isEmpty())
        readLocal(local, urls);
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
        // An entry that is not an object becomes an empty object, so it fails the string checks
        // below and is skipped without ending the parse.
        const QJsonObject entry = list.at(i).toObject();
        const QJsonValue title = entry.value(QStringLiteral("videoTitle"));
        const QJsonValue url = entry.value(QStringLiteral("videoURL"));
        if (!title.isString() || !url.isString()) {
            // Entries are counted from 1 in the warning, so the third array element is reported as
            // entry 3.
            qWarning("Help videos: entry %lld has no text \"videoTitle\" and \"videoURL\"; skipped",
                     static_cast<long long>(i + 1));
            continue;
        }
        // A repeated title keeps the address of its last entry.
        urls.insert(title.toString(), url.toString());
    }
    return urls;
}
