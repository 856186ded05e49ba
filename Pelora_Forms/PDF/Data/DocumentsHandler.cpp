#include "DocumentsHandler.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "NameRule.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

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
        if (DocumentsHandler::isPDFName(file.fileName()))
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
        const std::optional<QFileInfoList> entries = entriesOf(folder.filePath(), QDir::Files, &reason);
        if (!entries) {
            qWarning().noquote() << "PDF folder skipped:" << reason;
            continue;
        }
        for (const QFileInfo &entry : *entries) {
            if (isPDFName(entry.fileName()))
                files.append(PDFListModel{entry.fileName(), folder.fileName()});
        }
    }
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

bool DocumentsHandler::isPDFName(const QString &fileName)
{
    return Tavrix::ListUIModel::isPDFFileName(fileName);
}

namespace {

std::optional<DocumentsError> failed(DocumentsError error, const QString &what)
{
    qWarning().noquote() << what << "-" << documentsErrorText(error);
    return error;
}

// Whether anything, a dangling link included, takes the path.
bool taken(const QString &path)
{
    const QFileInfo item(path);
    return item.exists() || item.isSymLink();
}

} // namespace

std::optional<QString> DocumentsHandler::filePath(const QString &named, const QString &inFolder)
{
    if (const auto problem = NameRule::fileNameProblem(named)) {
        qWarning().noquote() << "PDF file name refused:" << named << "-" << *problem;
        return std::nullopt;
    }
    const std::optional<QString> folder = folderPath(inFolder);
    if (!folder)
        return std::nullopt;
    return *folder + QLatin1Char('/') + named;
}

std::optional<DocumentsError> DocumentsHandler::deleteFile(const std::optional<QString> &named,
                                                           const std::optional<QString> &inFolder)
{
    if (!named || !inFolder)
        return std::nullopt;
    const std::optional<QString> path = filePath(*named, *inFolder);
    if (!path)
        return failed(DocumentsError::InvalidName, QStringLiteral("File not deleted: %1 in %2").arg(*named, *inFolder));
    const QFileInfo file(*path);
    if (!file.isSymLink() && !file.isFile())
        return failed(DocumentsError::FileMissing, QStringLiteral("File not deleted: %1").arg(*path));
    QFile remover(*path);
    if (!remover.remove())
        return failed(DocumentsError::WriteFailed,
                      QStringLiteral("File not deleted: %1 (%2)").arg(*path, remover.errorString()));
    return std::nullopt;
}

bool DocumentsHandler::isEncryptedFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Whether there is encryption is all that is asked: taking the
        // (empty) password as the raw key skips the costly key derivation
        // of a locked file; nothing is decrypted here.
        pdf.setPasswordIsHexKey(true);
        pdf.processFile(QFile::encodeName(path).constData(), "");
        return pdf.isEncrypted();
    } catch (const QPDFExc &e) {
        // A user password is needed just to open it.
        return e.getErrorCode() == qpdf_e_password;
    } catch (const std::exception &) {
        return false;
    }
}

bool DocumentsHandler::isEncrypted(const std::optional<QString> &named, const std::optional<QString> &inFolder)
{
    if (!named || !inFolder)
        return false;
    const std::optional<QString> path = filePath(*named, *inFolder);
    return path && isEncryptedFile(*path);
}

std::optional<DocumentsError> DocumentsHandler::lockPDF(const std::optional<QString> &named,
                                                        const std::optional<QString> &inFolder, const QString &password)
{
    if (!named || !inFolder)
        return std::nullopt;
    const QString what = QStringLiteral("PDF not locked: %1 in %2").arg(*named, *inFolder);
    // An empty password encrypts with no protection, and the file could
    // never be locked properly afterwards.
    if (password.isEmpty())
        return failed(DocumentsError::EmptyPassword, what);
    const std::optional<QString> path = filePath(*named, *inFolder);
    if (!path)
        return failed(DocumentsError::InvalidName, what);
    if (!QFileInfo(*path).isFile())
        return failed(DocumentsError::FileMissing, what);
    const QByteArray nativePath = QFile::encodeName(*path);

    QTemporaryFile temporary(QFileInfo(*path).absolutePath() + QStringLiteral("/.lock-XXXXXX.pdf"));
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        try {
            pdf.processFile(nativePath.constData());
        } catch (const QPDFExc &e) {
            if (e.getErrorCode() == qpdf_e_password)
                return failed(DocumentsError::AlreadyEncrypted, what);
            return failed(DocumentsError::NotAPDF,
                          what + QStringLiteral(" (%1)").arg(QString::fromStdString(e.what())));
        }
        if (pdf.isEncrypted())
            return failed(DocumentsError::AlreadyEncrypted, what);
        // Written and synced under a temporary name beside the file; the
        // original stays until the copy is whole.
        if (!temporary.open())
            return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(temporary.errorString()));
        FILE *out = fdopen(dup(temporary.handle()), "wb");
        if (!out)
            return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(qt_error_string(errno)));
        const QByteArray secret = password.toUtf8();
        const QByteArray description = QFile::encodeName(temporary.fileName()); // the writer keeps the pointer
        try {
            QPDFWriter writer(pdf);
            writer.setOutputFile(description.constData(), out, false);
            writer.setR6EncryptionParameters(secret.constData(), secret.constData(), true, true, true, true, true, true,
                                             qpdf_r3p_full, true);
            writer.write();
        } catch (...) {
            std::fclose(out);
            throw;
        }
        const bool written = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
        const int closed = std::fclose(out);
        if (!written || closed != 0)
            return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(qt_error_string(errno)));
    } catch (const std::exception &e) {
        return failed(DocumentsError::WriteFailed,
                      what + QStringLiteral(" (%1)").arg(QString::fromStdString(e.what())));
    }
    temporary.setPermissions(QFile::permissions(*path));
    temporary.close();
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), nativePath.constData()) != 0)
        return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(qt_error_string(errno)));
    temporary.setAutoRemove(false);
    return std::nullopt;
}

std::optional<DocumentsError>
DocumentsHandler::renameFile(const std::optional<QString> &currentName, const std::optional<QString> &folderName,
                             const std::optional<QString> &newName,
                             const std::function<void(std::optional<DocumentsError>)> &completion)
{
    if (!currentName || !folderName || !newName)
        return std::nullopt;
    const auto report = [&](DocumentsError error) {
        failed(error, QStringLiteral("File not renamed: %1 to %2 in %3").arg(*currentName, *newName, *folderName));
        if (completion)
            completion(error);
        return error;
    };
    const std::optional<QString> from = filePath(*currentName, *folderName);
    const std::optional<QString> to = filePath(*newName, *folderName);
    if (!from || !to)
        return report(DocumentsError::InvalidName);
    if (!QFileInfo(*from).isFile())
        return report(DocumentsError::FileMissing);
    if (*newName == *currentName || taken(*to))
        return report(DocumentsError::UpdateErrorSameName);
    // QFile::rename never replaces an existing file, also when one appears meanwhile.
    if (!QFile::rename(*from, *to))
        return report(taken(*to) ? DocumentsError::UpdateErrorSameName : DocumentsError::WriteFailed);
    return std::nullopt;
}

std::optional<DocumentsError> DocumentsHandler::deleteFolder(const QString &named)
{
    const QString what = QStringLiteral("PDF folder not deleted: %1").arg(named);
    const std::optional<QString> path = folderPath(named);
    if (!path)
        return failed(DocumentsError::InvalidName, what);
    const QFileInfo folder(*path);
    if (folder.isSymLink()) {
        if (!QFile::remove(*path))
            return failed(DocumentsError::WriteFailed, what);
        return std::nullopt;
    }
    if (!folder.isDir())
        return failed(DocumentsError::FolderMissing, what);
    // Links inside are removed, not followed.
    if (!QDir(*path).removeRecursively())
        return failed(DocumentsError::WriteFailed, what);
    return std::nullopt;
}

std::optional<DocumentsError> DocumentsHandler::createFolder(const QString &named)
{
    const QString what = QStringLiteral("PDF folder not created: %1").arg(named);
    const std::optional<QString> path = folderPath(named);
    if (!path)
        return failed(DocumentsError::InvalidName, what);
    if (taken(*path))
        return failed(DocumentsError::UpdateErrorSameName, what);
    if (!QDir().mkpath(pdfRootPath()) || !QDir().mkdir(*path))
        return failed(DocumentsError::WriteFailed, what);
    return std::nullopt;
}

std::optional<DocumentsError> DocumentsHandler::moveFile(const QUrl &at, const QString &toFolder)
{
    const QString source = at.isLocalFile() ? at.toLocalFile() : QString();
    const QString name = QFileInfo(source).fileName();
    const QString what = QStringLiteral("File not moved: %1 to %2").arg(at.toDisplayString(), toFolder);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return failed(DocumentsError::FileMissing, what);
    const std::optional<QString> target = filePath(name, toFolder);
    if (!target)
        return failed(DocumentsError::InvalidName, what);
    if (!QFileInfo(QFileInfo(*target).absolutePath()).isDir())
        return failed(DocumentsError::FolderMissing, what);
    if (taken(*target))
        return failed(DocumentsError::UpdateErrorSameName, what);
    // Across file systems QFile::rename copies, then removes the source; a
    // failed copy leaves no partial target behind.
    if (!QFile::rename(source, *target))
        return failed(taken(*target) ? DocumentsError::UpdateErrorSameName : DocumentsError::WriteFailed, what);
    return std::nullopt;
}

std::optional<DocumentsError> DocumentsHandler::copyFile(const QString &at, const QString &toFolder)
{
    const QString name = QFileInfo(at).fileName();
    const QString what = QStringLiteral("File not copied: %1 to %2").arg(at, toFolder);
    if (at.isEmpty() || !QFileInfo(at).isFile())
        return failed(DocumentsError::FileMissing, what);
    // Anything else would not be listed in the folder.
    if (!isPDFName(name))
        return failed(DocumentsError::NotAPDF, what);
    const std::optional<QString> target = filePath(name, toFolder);
    if (!target)
        return failed(DocumentsError::InvalidName, what);
    const QString folder = QFileInfo(*target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failed(DocumentsError::FolderMissing, what);
    if (taken(*target))
        return failed(DocumentsError::UpdateErrorSameName, what);

    QFile source(at);
    if (!source.open(QIODevice::ReadOnly))
        return failed(DocumentsError::FileMissing, what + QStringLiteral(" (%1)").arg(source.errorString()));
    // Written under a hidden temporary name, which no listing shows, then
    // linked to its name: link() fails rather than replace a file that
    // appeared meanwhile.
    QTemporaryFile temporary(folder + QStringLiteral("/.import-XXXXXX.pdf"));
    if (!temporary.open())
        return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(temporary.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = source.read(buffer, sizeof buffer);
        if (read < 0)
            return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(source.errorString()));
        if (read == 0)
            break;
        if (temporary.write(buffer, read) != read)
            return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(temporary.errorString()));
    }
    if (!temporary.flush() || fsync(temporary.handle()) != 0)
        return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(qt_error_string(errno)));
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(*target).constData()) != 0) {
        const int error = errno;
        return failed(error == EEXIST ? DocumentsError::UpdateErrorSameName : DocumentsError::WriteFailed,
                      what + QStringLiteral(" (%1)").arg(qt_error_string(error)));
    }
    // The temporary name goes with the object; the file stays under its own.
    return std::nullopt;
}
