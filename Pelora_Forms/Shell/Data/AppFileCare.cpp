/*
 * Prepares the app's files at start: makeFilesPrivate sets owner-only creation modes through
 * PrivateFiles and then restricts the three profile trees. removeStaleTemporaries empties the
 * temporary and preview folders and adds the leftovers that DocumentsHandler and ExcelManager
 * report removing.
 */
#include "AppFileCare.h"

#include "AppPaths.h"
#include "DocumentsHandler.h"
#include "ExcelManager.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Removes what a folder holds (links themselves, never what they point to).
int empty(const QString &path)
{
    const QFileInfo folder(path);
    // A missing path, a plain file or a link to a folder gives 0, so a link is never followed into
    // what it points at.
    if (!folder.isDir() || folder.isSymLink())
        return 0;
    int removed = 0;
    const QFileInfoList items =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        // Only real subfolders are removed whole; files and links of any kind go through
        // QFile::remove, which removes the link itself. Each top-level entry counts once, so a
        // subfolder holding 50 files adds 1.
        const bool gone = item.isDir() && !item.isSymLink() ? QDir(item.filePath()).removeRecursively()
                                                            : QFile::remove(item.filePath());
        removed += gone ? 1 : 0;
    }
    return removed;
}

} // namespace

unsigned AppFileCare::makeFilesPrivate()
{
    const unsigned before = PrivateFiles::useOwnerOnlyModes();
    for (const QString &root : {AppPaths::documents(), AppPaths::applicationSupport(), AppPaths::caches()})
        PrivateFiles::restrictTree(root);
    return before;
}

int AppFileCare::removeStaleTemporaries()
{
    return empty(AppPaths::temporaries()) + empty(AppPaths::previews()) + DocumentsHandler::removeLeftovers() +
           ExcelManager::removeLeftovers();
}
