/*
 * Deletes a PDF folder only after checking that it is a real directory directly inside
 * Documents/PDF, and hands folders to the share sheet.
 */
#include "LocalPDFFolderActions.h"

#include "AppPaths.h"
#include "ShareSheet.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool LocalPDFFolderActions::deleteFolder(const QString &folderName)
{
    // Rejects names that would point at the PDF folder itself, its parent, or a nested path.
    if (folderName.isEmpty() || folderName == QLatin1String(".") || folderName == QLatin1String("..") ||
        folderName.contains(QLatin1Char('/'))) {
        qWarning().noquote() << "PDF folder not deleted: not a folder name:" << folderName;
        return false;
    }
    // canonicalFilePath resolves links and is empty when the path does not exist, so a missing PDF
    // folder stops here.
    const QString pdfRoot = QFileInfo(AppPaths::documents() + QStringLiteral("/PDF")).canonicalFilePath();
    if (pdfRoot.isEmpty()) {
        qWarning().noquote() << "PDF folder not deleted: there is no PDF folder in" << AppPaths::documents();
        return false;
    }
    const QFileInfo folder(pdfRoot + QLatin1Char('/') + folderName);
    // The link check runs on the unresolved path, so a link to a real directory is still refused.
    if (folder.isSymLink() || !folder.isDir()) {
        qWarning().noquote() << "PDF folder not deleted: no such folder:" << folder.filePath();
        return false;
    }
    // Example: "Forms" resolving to <root>/Forms has the parent <root> and passes; anything that
    // resolves elsewhere has a different parent.
    if (QFileInfo(folder.canonicalFilePath()).absolutePath() != pdfRoot) {
        qWarning().noquote() << "PDF folder not deleted: it lies outside the PDF folder:" << folder.filePath();
        return false;
    }
    // removeRecursively can remove part of the folder before it fails; whatever remains stays on
    // disk.
    if (!QDir(folder.filePath()).removeRecursively()) {
        qWarning().noquote() << "PDF folder not fully deleted: some of its files could not be removed:"
                             << folder.filePath();
        return false;
    }
    return true;
}

void LocalPDFFolderActions::shareFolder(const QString &folderPath, ViewController *presenter)
{
    // The sheet tells the person itself when nothing can be done.
    ShareSheet::shared().share(presenter, folderPath, {});
}
