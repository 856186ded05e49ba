#pragma once

#include "DocumentsError.h"
#include "PDFListModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The file operations on the PDF folder tree: Documents/"PDF"/<folder>/<file>.
// No state; everything runs synchronously on the caller's thread. Listings
// come back in the order the file system delivers them, unsorted.
//
// Folder and file names come from stored and typed text, so every one passes
// NameRule first: a name that is empty, "." or "..", holds "/", "\" or NUL
// (and so on, see NameRule) is refused with a warning. Nothing follows a
// symbolic link out of Documents: a PDF folder that is a link, or a PDF
// folder tree that is one, is refused (and not listed); a file that is a link
// is renamed or deleted itself, and never written through. Only where the
// name lands is checked, not what lies there: a name not in use yet, or that
// of a file, passes, and the operation itself meets what it finds.
//
// A PDF is a visible file whose extension is "pdf" in any case ("Scan.PDF").
// The changing operations never overwrite anything, print the reason of a
// failure and give it back (none: done); what they act on stays as it was
// when they fail.
class DocumentsHandler {
public:
    DocumentsHandler() = delete;

    // Documents + "/PDF".
    static QString pdfRootPath();
    // The path of the folder inside the PDF folder (whether it exists or not),
    // or none, with a warning, when the name is refused.
    static std::optional<QString> folderPath(const QString &folderName);

    // The folders of the PDF folder (hidden items and stray files skipped);
    // none when there is no folder or the PDF folder cannot be listed.
    static std::optional<QStringList> folderNames();

    // The PDFs of the folder; empty when there are none; none, with the
    // reason printed, when the folder cannot be listed or its name is refused.
    static std::optional<QStringList> pdfFiles(const QString &inFolder);

    // The PDFs of every folder, folder after folder; none when there is none.
    // A stray file in the PDF folder, or a folder that cannot be listed, is
    // passed over: the walk goes on to the next folder.
    static std::optional<QStringList> allPDFFileNames();
    // The same walk, each file with the folder it lies in.
    static std::optional<QList<PDFListModel>> allPDFFiles();

    // The path of a file of a folder (whether it exists or not), or none,
    // with a warning, when either name is refused.
    static std::optional<QString> filePath(const QString &named, const QString &inFolder);

    // Removes the file (a link, not what it points to). Nothing without both names.
    static std::optional<DocumentsError> deleteFile(const std::optional<QString> &named,
                                                    const std::optional<QString> &inFolder);

    // Replaces the file by a copy encrypted with AES-256 (revision 6), user
    // and owner password both `password`. The copy is written to a private
    // temporary file, proven to open with the password with every page, and
    // only then renamed over it, so the file is either the whole locked copy
    // or untouched (a full disk: NotEnoughSpace). Refused for "", a file that
    // is no PDF, one that is locked already, a link and a pipe or a device
    // (NotRegularFile). Nothing without both names. The password's UTF-8
    // bytes are wiped once the lock is done.
    static std::optional<DocumentsError> lockPDF(const std::optional<QString> &named,
                                                 const std::optional<QString> &inFolder, const QString &password);
    // Whether the file is an encrypted PDF (false also when it is no PDF or
    // missing, or no regular file).
    static bool isEncrypted(const std::optional<QString> &named, const std::optional<QString> &inFolder);
    static bool isEncryptedFile(const QString &path);

    // Gives the file the new name in the same folder, never overwriting: an
    // existing item of the new name, or the file's own name, is
    // UpdateErrorSameName. The completion runs only on failure, with the
    // reason also returned. Nothing (and no completion) without all three names.
    static std::optional<DocumentsError>
    renameFile(const std::optional<QString> &currentName, const std::optional<QString> &folderName,
               const std::optional<QString> &newName,
               const std::function<void(std::optional<DocumentsError>)> &completion = {});

    // Removes the folder with everything in it; a link in the PDF folder is
    // removed itself, never what it points to.
    static std::optional<DocumentsError> deleteFolder(const QString &named);
    // Creates the folder, private (and the PDF folder when missing). When
    // anything is there already, does nothing: UpdateErrorSameName.
    static std::optional<DocumentsError> createFolder(const QString &named);
    // Moves a local file into the folder under its own name, never
    // overwriting (UpdateErrorSameName leaves both files as they were).
    static std::optional<DocumentsError> moveFile(const QUrl &at, const QString &toFolder);
    // Copies a local PDF into the folder under its own name; the original
    // stays where it was. Only a regular file (a link is LinkRefused; a pipe
    // or a device, refused before anything waits on it, NotRegularFile; a
    // folder FileMissing) of at most RegularFileReader::documentLimit (else
    // TooLarge) that opens as a PDF (else NotAPDF) is copied; the copy is
    // private (0600), appears whole or not at all and never overwrites
    // (UpdateErrorSameName).
    static std::optional<DocumentsError> copyFile(const QString &at, const QString &toFolder);

    // Removes what interrupted writes left in the PDF folders: the hidden
    // copies older versions wrote beside a file while locking or importing it
    // (".lock-XXXXXX.pdf", ".import-XXXXXX.pdf") and the copies a write leaves
    // when the temporary folder is on another disk. For the start, while no
    // write can be under way. Returns how many files went.
    static int removeLeftovers();

    // Whether a file name counts as a PDF: visible, extension "pdf" in any case.
    static bool isPDFName(const QString &fileName);
};
