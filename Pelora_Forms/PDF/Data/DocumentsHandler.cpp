#include "DocumentsHandler.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "NameRule.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>

namespace {

// The folder's path when the name stays directly inside the PDF folder;
// otherwise none and the reason.
std::optional<QString> resolveFolder(const QString &name, QString *reason)
{
    if (const auto problem = NameRule::fileNameProblem(name)) {
        *reason = QStringLiteral("“%1” is not a folder name: %2").arg(name, *problem);
        return std::nullopt;
    }
    const QString root = DocumentsHandler::pdfRootPath();
    const QString path = root + QLatin1Char('/') + name;
    const QFileInfo item(path);
    // Nothing there yet: a plain name cannot lead anywhere else.
    if (!item.exists() && !item.isSymLink())
        return path;
    // Something there may be a link: it must resolve to an item directly
    // inside the PDF folder (a dangling link resolves to nothing).
    const QString resolved = item.canonicalFilePath();
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    if (resolved.isEmpty() || resolvedRoot.isEmpty() || QFileInfo(resolved).absolutePath() != resolvedRoot) {
        *reason = QStringLiteral("“%1” lies outside the PDF folder %2.").arg(name, root);
        return std::nullopt;
    }
    return path;
}

// The entries of a folder in the file system's order, or none and the reason
// when it cannot be listed.
std::optional<QFileInfoList> entriesOf(const QString &path, QDir::Filters filters, QString *reason)
{
    const QFileInfo folder(path);
    if (!folder.exists())
        *reason = QStringLiteral("The folder “%1” doesn’t exist.").arg(path);
    else if (!folder.isDir())
        *reason = QStringLiteral("“%1” is not a folder.").arg(path);
    else if (!folder.isReadable() || !folder.isExecutable())
        *reason = QStringLiteral("You don’t have permission to view the folder “%1”.").arg(path);
    else
        return QDir(path).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Unsorted);
    return std::nullopt;
}

// The folders of the PDF folder that resolve inside it: stray files, hidden
// items and links leading elsewhere are not folders of the tree.
std::optional<QFileInfoList> treeFolders(QString *reason)
{
    const std::optional<QFileInfoList> items = entriesOf(DocumentsHandler::pdfRootPath(), QDir::Dirs, reason);
    if (!items)
        return std::nullopt;
    QFileInfoList folders;
    for (const QFileInfo &item : *items) {
        QString ignored;
        if (resolveFolder(item.fileName(), &ignored))
            folders.append(item);
    }
    return folders;
}

} // namespace

QString DocumentsHandler::pdfRootPath()
{
    return AppPaths::documents() + QStringLiteral("/PDF");
}

std::optional<QString> DocumentsHandler::folderPath(const QString &folderName)
{
    QString reason;
    std::optional<QString> path = resolveFolder(folderName, &reason);
    if (!path)
        qWarning().noquote() << "PDF folder refused:" << reason;
    return path;
}

std::optional<QStringList> DocumentsHandler::folderNames()
{
    QString reason;
    const std::optional<QFileInfoList> folders = treeFolders(&reason);
    if (!folders || folders->isEmpty())
        return std::nullopt;
    QStringList names;
    for (const QFileInfo &folder : *folders)
        names.append(folder.fileName());
    return names;
}

std::optional<QStringList> DocumentsHandler::pdfFiles(const QString &inFolder)
{
    const std::optional<QString> path = folderPath(inFolder);
    if (!path)
        return std::nullopt;
    QString reason;
    const std::optional<QFileInfoList> files = entriesOf(*path, QDir::Files, &reason);
    if (!files) {
        ConsoleLog::print(reason);
        return std::nullopt;
    }
    QStringList names;
    for (const QFileInfo &file : *files) {
        if (file.suffix() == QLatin1String("pdf"))
            names.append(file.fileName());
    }
    return names;
}

std::optional<QStringList> DocumentsHandler::allPDFFileNames()
{
    const std::optional<QList<PDFListModel>> files = allPDFFiles();
    if (!files)
        return std::nullopt;
    QStringList names;
    names.reserve(files->size());
    for (const PDFListModel &file : *files)
        names.append(*file.pdfFileName);
    return names;
}

std::optional<QList<PDFListModel>> DocumentsHandler::allPDFFiles()
{
    QString reason;
    const std::optional<QFileInfoList> folders = treeFolders(&reason);
    if (!folders) {
        ConsoleLog::print(reason);
        return std::nullopt;
    }
    QList<PDFListModel> files;
    for (const QFileInfo &folder : *folders) {
        const std::optional<QFileInfoList> entries =
            entriesOf(folder.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System, &reason);
        if (!entries) {
            qWarning().noquote() << "PDF folder skipped:" << reason;
            continue;
        }
        for (const QFileInfo &entry : *entries)
            files.append(PDFListModel{entry.fileName(), folder.fileName()});
    }
    if (files.isEmpty())
        return std::nullopt;
    return files;
}
