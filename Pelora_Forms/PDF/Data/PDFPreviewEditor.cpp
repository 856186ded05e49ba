#include "PDFPreviewEditor.h"

#include "AppPaths.h"
#include "PDFAnnotationWriter.h"
#include "PDFDocumentFile.h"
#include "PDFFileReader.h"
#include "PDFPageOverlay.h"

#include <QDebug>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

PDFResult failed(const QString &reason, const QString &path)
{
    qWarning().noquote() << "PDF not changed:" << reason;
    return PDFResult::failure(reason, path);
}

// Through a private temporary file, proven whole, renamed over the file
// once; never through a link below the Documents folder.
PDFResult writeBack(PDFDocumentFile &document, const QString &path)
{
    PDFDocumentFile::WriteOptions options;
    options.confinedTo = AppPaths::documents();
    QString error;
    if (!document.writeTo(path, options, &error))
        return failed(error, path);
    return PDFResult::wrote(path);
}

} // namespace

PDFResult PDFPreviewEditor::saveMarks(const QString &path, const QString &password, const QList<PDFMark> &marks)
{
    if (marks.isEmpty())
        return PDFResult::nothingDone(QStringLiteral("Nothing was marked."), path);
    QString error;
    std::shared_ptr<PDFDocumentFile> document = PDFFileReader::open(path, password, &error);
    if (!document)
        return failed(error, path);
    if (!PDFAnnotationWriter::addMarks(*document, marks, &error))
        return failed(error, path);
    return writeBack(*document, path);
}

std::optional<int> PDFPreviewEditor::imagePageCount(const std::optional<QString> &author)
{
    if (!author)
        return std::nullopt;
    QString text = *author;
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    bool ok = false;
    // Decimal digits only (an optional minus sign): no blanks, no other bases.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isDigit() && text[i].unicode() < 128) && !(i == 0 && text[i] == QLatin1Char('-')))
            return std::nullopt;
    }
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int PDFPreviewEditor::lastFormPageIndex(int pageCount, const std::optional<QString> &author)
{
    if (pageCount <= 0)
        return -1;
    const std::optional<int> images = imagePageCount(author);
    // A count that leaves no form page (or is negative) is not ours: Author
    // of an imported PDF may say anything.
    if (!images || *images < 0 || *images >= pageCount)
        return pageCount - 1;
    return pageCount - *images - 1;
}

QRectF PDFPreviewEditor::stampRect(const QSizeF &pageSize)
{
    return QRectF(pageSize.width() * 0.5 + 190.0 / 3.0, pageSize.height() - 145, 190, 110);
}

PDFResult PDFPreviewEditor::stampLastFormPage(const QString &path, const QString &password, const QImage &stamp)
{
    if (stamp.isNull())
        return PDFResult::nothingDone(QStringLiteral("No stamp picture was given."), path);
    QString error;
    std::shared_ptr<PDFDocumentFile> document = PDFFileReader::open(path, password, &error);
    if (!document)
        return failed(error, path);
    const std::vector<QPDFPageObjectHelper> pages = document->pages();
    const int index = lastFormPageIndex(int(pages.size()), document->infoText("/Author"));
    if (index < 0)
        return failed(QStringLiteral("The PDF has no page to stamp."), path);
    PDFPageOverlay overlay(*document, [&stamp](QPainter &painter, const QSizeF &pageSize) {
        painter.drawImage(stampRect(pageSize), stamp);
    });
    if (!overlay.apply(pages[size_t(index)], &error))
        return failed(error, path);
    return writeBack(*document, path);
}
