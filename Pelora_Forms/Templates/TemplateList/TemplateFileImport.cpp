/*
 * Checks the picked path, then copies the file under a fresh name in the caches folder's "Import"
 * subfolder, copying at most the template size limit. It parses the copy as a template and removes
 * it again. It returns the first problem met, or what the parser returns.
 */
#include "TemplateFileImport.h"

#include "AppPaths.h"
#include "FileCopy.h"
#include "TemplateJSONParser.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QUuid>

std::optional<QString> TemplateFileImport::importFile(const QString &pickedPath)
{
    const QFileInfo picked(pickedPath);
    const QString name = picked.fileName();
    if (!picked.exists())
        return QStringLiteral("The file “%1” could not be found.").arg(name);
    // A pipe or device would never end (or block the copy); a folder is no file.
    if (!picked.isFile())
        return QStringLiteral("“%1” is not a regular file.").arg(name);
    const qint64 limit = TemplateJSONParser::maximumFileSize();
    // A file of exactly the limit passes; one byte more is refused, with the limit written in
    // traditional units with one decimal.
    if (picked.size() > limit)
        return QStringLiteral("“%1” is larger than the %2 a template file may have.")
            .arg(name, QLocale::c().formattedDataSize(limit, 1, QLocale::DataSizeTraditionalFormat));

    const QString folder = QDir(AppPaths::caches()).filePath(QStringLiteral("Import"));
    if (!AppPaths::ensureFolder(folder))
        return QStringLiteral("The folder “%1” could not be created.").arg(folder);
    const QString copy =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json"));
    if (const std::optional<QString> problem = FileCopy::copy(picked.absoluteFilePath(), copy, limit)) {
        // A partly written copy is removed before the problem is returned.
        QFile::remove(copy);
        return problem;
    }
    std::optional<QString> reason = TemplateJSONParser().parse(QUrl::fromLocalFile(copy));
    // The copy is removed whether parsing succeeded or not.
    QFile::remove(copy);
    return reason;
}
