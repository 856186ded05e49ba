#include "DocumentsHandler.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "NameRule.h"
#include "PDFDocumentFile.h"
#include "PDFFileReader.h"
#include "RegularFileReader.h"
#include "SecretWipe.h"
#include "VerifiedFileReplace.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QRegularExpression>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's path when the name stays directly inside the PDF folder and
// neither the PDF folder nor the folder is a symbolic link: nothing the tree's
// operations do may follow a link out of Documents. Otherwise none and the
// reason. With `linkItself` a link at the folder's name is the item itself
// (to be removed, never followed).
std::optional<QString> resolveFolder(const QString &name, QString *reason, bool linkItself = false)
{
    if (const auto problem = NameRule::fileNameProblem(name)) {
        *reason = QStringLiteral("“%1” is not a folder name: %2").arg(name, *problem);
        return std::nullopt;
    }
    const QString root = DocumentsHandler::pdfRootPath();
    const QString path = root + QLatin1Char('/') + name;
    const std::optional<QString> link = VerifiedFileReplace::linkOnTheWay(AppPaths::documents(), path);
    if (link && !(linkItself && *link == path)) {
        *reason = QStringLiteral("“%1” is a link to another place; PeloraForms follows no links in its documents.")
                      .arg(*link);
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

int DocumentsHandler::removeLeftovers()
{
    static const QRegularExpression older(QStringLiteral("^\\.(lock|import)-[A-Za-z0-9]{6}\\.pdf$"));
    QString reason;
    const std::optional<QFileInfoList> folders = treeFolders(&reason);
    if (!folders)
        return 0;
    int removed = 0;
    for (const QFileInfo &folder : *folders) {
        const QFileInfoList files = QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            const QString name = file.fileName();
            if ((older.match(name).hasMatch() || VerifiedFileReplace::isLeftoverName(name)) &&
                QFile::remove(file.filePath()))
                ++removed;
        }
    }
    return removed;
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

DocumentsError errorOf(VerifiedFileReplace::Failure failure)
{
    switch (failure) {
    case VerifiedFileReplace::Failure::diskFull:
        return DocumentsError::NotEnoughSpace;
    case VerifiedFileReplace::Failure::link:
        return DocumentsError::LinkRefused;
    case VerifiedFileReplace::Failure::exists:
        return DocumentsError::UpdateErrorSameName;
    case VerifiedFileReplace::Failure::notWhole:
    case VerifiedFileReplace::Failure::none:
    case VerifiedFileReplace::Failure::other:
        break;
    }
    return DocumentsError::WriteFailed;
}

// Why the item at the path is no file to act on: gone (or a folder now,
// which the list never offered as a file), or something that only takes a
// file's name, such as a named pipe.
DocumentsError notAFile(const QString &path)
{
    const QFileInfo item(path);
    return item.exists() && !item.isDir() ? DocumentsError::NotRegularFile : DocumentsError::FileMissing;
}

// Why filePath gave no path: a name the rule refuses, or else a link on the way.
DocumentsError refusedPath(const QString &named, const QString &inFolder)
{
    return NameRule::fileNameProblem(named) || NameRule::fileNameProblem(inFolder) ? DocumentsError::InvalidName
                                                                                   : DocumentsError::LinkRefused;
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
    // Checked on the open file: a pipe with a PDF's name is never waited on.
    const std::unique_ptr<QFile> file = RegularFileReader::open(path, RegularFileReader::documentLimit, nullptr);
    if (!file)
        return false;
    const int fd = ::dup(file->handle());
    FILE *stream = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Whether there is encryption is all that is asked: taking the
        // (empty) password as the raw key skips the costly key derivation
        // of a locked file; nothing is decrypted here.
        pdf.setPasswordIsHexKey(true);
        // libqpdf reads what it needs and closes the stream.
        pdf.processFile(QFile::encodeName(path).constData(), stream, true, "");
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
        return failed(refusedPath(*named, *inFolder), what);
    // What a link there points to is not the app's to change.
    if (QFileInfo(*path).isSymLink())
        return failed(DocumentsError::LinkRefused, what);
    if (!QFileInfo(*path).isFile())
        return failed(notAFile(*path), what);

    // Read in full before anything is written.
    QString error;
    bool locked = false;
    const std::shared_ptr<PDFDocumentFile> document = PDFFileReader::open(*path, QString(), &error, &locked);
    if (!document || document->isEncrypted())
        return failed(locked || document ? DocumentsError::AlreadyEncrypted : DocumentsError::NotAPDF,
                      what + QStringLiteral(" (%1)").arg(error));
    // The whole locked copy, proven to open with the password and to hold
    // every page, replaces the file in one step; otherwise it stays as it was.
    PDFDocumentFile::WriteOptions options;
    options.confinedTo = AppPaths::documents();
    options.newPassword = password.toUtf8();
    VerifiedFileReplace::Failure failure = VerifiedFileReplace::Failure::none;
    const bool written = document->writeTo(*path, options, &error, &failure);
    // The password's bytes go as soon as the lock is done.
    SecretWipe::wipe(options.newPassword);
    if (!written)
        return failed(errorOf(failure), what + QStringLiteral(" (%1)").arg(error));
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
    QString reason;
    // A link there is removed itself, never what it points to.
    const std::optional<QString> path = resolveFolder(named, &reason, true);
    if (!path)
        return failed(DocumentsError::InvalidName, what + QStringLiteral(" (%1)").arg(reason));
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
    // Private, as every folder of the app.
    if (!AppPaths::ensureFolder(pdfRootPath()) || ::mkdir(QFile::encodeName(*path).constData(), 0700) != 0)
        return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(qt_error_string(errno)));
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
    if (at.isEmpty())
        return failed(DocumentsError::FileMissing, what);
    // Only the file itself: a link, whatever it points to (a system file,
    // another person's), is not copied in; a pipe or a device is refused
    // before anything waits on it.
    const auto refusedAs = [&what, &at](const RegularFileReader::Failure &refused) {
        const QString why =
            what + QStringLiteral(" (%1)").arg(RegularFileReader::reason(refused, RegularFileReader::documentLimit));
        if (refused.link)
            return failed(DocumentsError::LinkRefused, why);
        if (refused.problem == RegularFileReader::Problem::tooLarge)
            return failed(DocumentsError::TooLarge, why);
        if (refused.problem == RegularFileReader::Problem::notRegularFile)
            return failed(notAFile(at), why);
        return failed(DocumentsError::FileMissing, why);
    };
    RegularFileReader::Failure refused{};
    const std::unique_ptr<QFile> file =
        RegularFileReader::open(at, RegularFileReader::documentLimit, &refused, RegularFileReader::Links::refuse);
    if (!file)
        return refusedAs(refused);
    const int source = file->handle();
    // Anything else would not be listed in the folder.
    if (!isPDFName(name))
        return failed(DocumentsError::NotAPDF, what);
    const std::optional<QString> target = filePath(name, toFolder);
    if (!target)
        return failed(refusedPath(name, toFolder), what);
    if (!QFileInfo(QFileInfo(*target).absolutePath()).isDir())
        return failed(DocumentsError::FolderMissing, what);
    if (taken(*target))
        return failed(DocumentsError::UpdateErrorSameName, what);

    // Copied into a private temporary file (0600, whatever the source's
    // mode), proven a PDF, then linked to its name: never over a file that
    // appeared meanwhile.
    VerifiedFileReplace copy(*target, AppPaths::documents(), QStringLiteral("import"));
    copy.setReplacesExisting(false);
    QString error;
    if (!copy.open(&error))
        return failed(DocumentsError::WriteFailed, what + QStringLiteral(" (%1)").arg(error));
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const ssize_t read = ::read(source, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return refusedAs({RegularFileReader::Problem::cannotRead, qt_error_string(errno)});
        // A file that grows while it is copied stops at the limit.
        total += read;
        if (total > RegularFileReader::documentLimit)
            return refusedAs({RegularFileReader::Problem::tooLarge, QString()});
        if (read == 0 || !copy.write(buffer, read))
            break;
    }
    const auto opensAsPDF = [](const QString &path, QString *why) {
        // A locked PDF is a PDF too; what it holds is read when it is opened.
        return DocumentsHandler::isEncryptedFile(path) || PDFFileReader::open(path, QString(), why) != nullptr;
    };
    if (!copy.commit(opensAsPDF, &error)) {
        const DocumentsError cause = copy.failure() == VerifiedFileReplace::Failure::notWhole ? DocumentsError::NotAPDF
                                                                                              : errorOf(copy.failure());
        return failed(cause, what + QStringLiteral(" (%1)").arg(error));
    }
    return std::nullopt;
}
