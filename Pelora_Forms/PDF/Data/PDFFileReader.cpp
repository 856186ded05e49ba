/*
 * Reads a PDF only through RegularFileReader with the document limit, so open always has the whole
 * file in memory before PDFDocumentFile::fromBytes parses it; a refused read becomes one sentence
 * naming the path.
 */
#include "PDFFileReader.h"

#include "PDFDocumentFile.h"
#include "RegularFileReader.h"

std::optional<QByteArray> PDFFileReader::read(const QString &path, QString *error)
{
    RegularFileReader::Failure failure{};
    std::optional<QByteArray> bytes = RegularFileReader::read(path, RegularFileReader::documentLimit, &failure);
    if (!bytes)
        *error = failure.missing ? QStringLiteral("There is no PDF at %1.").arg(path)
                                 : QStringLiteral("The PDF %1 could not be read: %2.")
                                       .arg(path, RegularFileReader::reason(failure, RegularFileReader::documentLimit));
    return bytes;
}

std::shared_ptr<PDFDocumentFile> PDFFileReader::open(const QString &path, const QString &password, QString *error,
                                                     bool *passwordRefused)
{
    // Reset first, so a file that cannot be read never reports a refused password.
    if (passwordRefused)
        *passwordRefused = false;
    const std::optional<QByteArray> bytes = read(path, error);
    if (!bytes)
        return nullptr;
    return PDFDocumentFile::fromBytes(*bytes, path, password, error, passwordRefused);
}
