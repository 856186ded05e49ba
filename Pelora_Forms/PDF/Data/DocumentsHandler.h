#pragma once

#include "PDFListModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The file operations on the PDF folder tree: Documents/"PDF"/<folder>/<file>.
// No state; everything runs synchronously on the caller's thread. Listings
// come back in the order the file system delivers them, unsorted.
//
// Folder names come from stored and typed text, so every one is resolved
// inside the PDF folder first: a name that is empty, "." or "..", holds "/",
// "\" or NUL, or resolves (through a symbolic link) to an item that does not
// lie directly inside the PDF folder is refused with a warning. Only where
// the name lands is checked, not what lies there: a name not in use yet, or
// that of a file, passes, and the operation itself meets what it finds.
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

    // The visible files of the folder whose extension is exactly "pdf"
    // (case-sensitive); empty when there are none; none, with the reason
    // printed, when the folder cannot be listed or its name is refused.
    static std::optional<QStringList> pdfFiles(const QString &inFolder);

    // The names of every entry of every folder (hidden entries and any
    // extension included), folder after folder; none when no name was found.
    // A stray file in the PDF folder, or a folder that cannot be listed, is
    // passed over: the walk goes on to the next folder.
    static std::optional<QStringList> allPDFFileNames();
    // The same walk, each entry with the folder it lies in.
    static std::optional<QList<PDFListModel>> allPDFFiles();
};
