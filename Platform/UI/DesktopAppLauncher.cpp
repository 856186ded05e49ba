/*
 * Opens a file or folder with the desktop's default application by running xdg-open through a
 * replaceable starter. A regular file is first copied into a fresh folder of its own under
 * handOffFolder(), and that copy is what gets opened; when no copy is made, the file's own path is
 * handed instead. Making each new folder first clears sibling folders last modified over a day
 * ago. The default starter asks xdg-mime before starting xdg-open, and uses Qt's desktop services
 * when xdg-open is not on PATH.
 */
#include "DesktopAppLauncher.h"

#include "AppPaths.h"
#include "FileCopy.h"
#include "RegularFileReader.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace {

// A fresh folder inside the hand-off folder; old hand-offs are cleared first.
std::optional<QString> freshHandOffFolder()
{
    const QString root = DesktopAppLauncher::handOffFolder();
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList old = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // A folder last modified more than a day ago is removed with all it holds; a symbolic link is
    // left alone rather than followed.
    for (const QFileInfo &folder : old) {
        if (folder.lastModified() < dayAgo && !folder.isSymLink())
            QDir(folder.filePath()).removeRecursively();
    }
    // A random UUID names the folder, so two hand-offs of files with the same name do not
    // overwrite each other.
    const QString folder = root + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

// False only when xdg-mime answers that no application is set for the
// file's type: xdg-open then fails after it has started, too late to say so.
bool hasDefaultApplication(const QString &path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QFileInfo(path).isDir())
        return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A lookup that runs past two seconds or crashes is killed and counts as having an
    // application, so a broken xdg-mime never stops the open.
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        return true;
    }
    // An empty answer, after trimming whitespace, is the only case that means no default is set.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

DesktopAppLauncher::DesktopAppLauncher(ProcessStarter starter) : m_starter(std::move(starter))
{
    if (!m_starter) {
        m_starter = [](const QString &program, const QStringList &arguments) {
            if (!QStandardPaths::findExecutable(program).isEmpty()) {
                // The xdg-mime check runs only for a single argument, the one-path call openFile
                // makes; a false answer returns before anything is started.
                if (arguments.size() == 1 && !hasDefaultApplication(arguments.first()))
                    return false;
                return QProcess::startDetached(program, arguments);
            }
            // No xdg-utils: Qt asks the desktop itself.
            return arguments.size() == 1 && QDesktopServices::openUrl(QUrl::fromLocalFile(arguments.first()));
        };
    }
}

QString DesktopAppLauncher::handOffFolder()
{
    return AppPaths::caches() + QStringLiteral("/Open with");
}

std::optional<QString> DesktopAppLauncher::handOff(const QByteArray &data, const QString &fileName)
{
    const std::optional<QString> folder = freshHandOffFolder();
    if (!folder || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return std::nullopt;
    QSaveFile file(*folder + QLatin1Char('/') + fileName);
    // QSaveFile writes to a temporary file that commit() renames into place, so a short or failed
    // write leaves no partial file under the name.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return std::nullopt;
    return file.fileName();
}

std::optional<QString> DesktopAppLauncher::handOffCopy(const QString &path)
{
    const std::optional<QString> folder = freshHandOffFolder();
    if (!folder)
        return std::nullopt;
    const QString copy = *folder + QLatin1Char('/') + QFileInfo(path).fileName();
    if (FileCopy::copy(path, copy, RegularFileReader::documentLimit))
        return std::nullopt;
    return copy;
}

bool DesktopAppLauncher::openFile(const QString &path)
{
    const QFileInfo file(path);
    // A folder opens where it is, in the file manager.
    if (file.isDir()) {
        // cleanPath drops trailing slashes and dot segments, so the starter gets one plain
        // absolute path.
        const QString folder = QDir::cleanPath(file.absoluteFilePath());
        const bool started = m_starter(QStringLiteral("xdg-open"), {folder});
        if (!started)
            qWarning().noquote() << "Open with: no application could be started for" << folder;
        return started;
    }
    // Anything that is neither a folder nor a regular file, such as a missing path or a device, is
    // refused before the starter runs.
    if (!file.isFile()) {
        qWarning().noquote() << "Open with: there is no file" << path;
        return false;
    }
    // The copy outlives the app's own file; without one, the file itself.
    const QString handed = handOffCopy(file.absoluteFilePath()).value_or(file.absoluteFilePath());
    const bool started = m_starter(QStringLiteral("xdg-open"), {handed});
    if (!started)
        qWarning().noquote() << "Open with: no application could be started for" << handed;
    return started;
}
