#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class PDFDocumentFile;

// How the app reads a PDF of its folders or one picked to import, to show,
// check or change it: through RegularFileReader, so a pipe or a device with a
// PDF's name is refused at once instead of waited on, and a file over
// RegularFileReader::documentLimit is refused instead of read whole.
class PDFFileReader {
public:
    PDFFileReader() = delete;

    // The file's bytes; none, with a sentence that names the file and the
    // reason in *error.
    static std::optional<QByteArray> read(const QString &path, QString *error);

    // The document, opened with the password when it is locked; null with
    // the reason (and passwordRefused) as PDFDocumentFile gives them.
    static std::shared_ptr<PDFDocumentFile> open(const QString &path, const QString &password, QString *error,
                                                 bool *passwordRefused = nullptr);
};
