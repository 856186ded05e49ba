#include "PDFPreviewEditor.h"

#include "AppPaths.h"
#include "PDFAnnotationWriter.h"
#include "PDFDocumentFile.h"
#include "PDFFileReader.h"
#include "PDFPageOverlay.h"
#include "PDFTableLayout.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>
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

// Two pixels a point, so that a rule one point thick is seen whole; a page
// the size of a poster at fewer, within four million pixels.
QSize lookSize(const QSizeF &pageSize)
{
    const qreal scale = std::min(2.0, std::sqrt(4e6 / std::max(1.0, pageSize.width() * pageSize.height())));
    return QSize(std::max(1, qRound(pageSize.width() * scale)), std::max(1, qRound(pageSize.height() * scale)));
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

std::optional<QRectF> PDFPreviewEditor::stampRect(const QImage &look, const QSizeF &pageSize)
{
    if (look.isNull() || pageSize.width() <= 0 || pageSize.height() <= 0)
        return std::nullopt;
    // On paper: what the look leaves transparent is blank.
    QImage paper(look.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(0, 0, look);
    }
    // Drawn: anything darker than the watermark's light grey over paper,
    // which lies over the whole page anyway. Counted in a table of sums, so
    // that any rectangle is looked at in four reads.
    const int width = paper.width();
    const int height = paper.height();
    std::vector<int> sums(size_t(width + 1) * size_t(height + 1), 0);
    const auto at = [&](int x, int y) -> int & { return sums[size_t(y) * size_t(width + 1) + size_t(x)]; };
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(paper.constScanLine(y));
        int row = 0;
        for (int x = 0; x < width; ++x) {
            row += std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) < 220 ? 1 : 0;
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    const qreal scaleX = width / pageSize.width();
    const qreal scaleY = height / pageSize.height();
    const auto drawnIn = [&](const QRectF &r) {
        const int left = std::clamp(int(std::floor(r.left() * scaleX)), 0, width);
        const int top = std::clamp(int(std::floor(r.top() * scaleY)), 0, height);
        const int right = std::clamp(int(std::ceil(r.right() * scaleX)), 0, width);
        const int bottom = std::clamp(int(std::ceil(r.bottom() * scaleY)), 0, height);
        return at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top) > 0;
    };
    // A little paper round the stamp, so that it touches nothing either.
    constexpr qreal clearance = 3;
    const QRectF signature = PDFTableLayout::signatureRect(pageSize);
    const auto isFree = [&](const QRectF &r) {
        const QRectF around = r.adjusted(-clearance, -clearance, clearance, clearance);
        return !around.intersects(signature) && !drawnIn(around);
    };
    const QRectF own = PDFTableLayout::stampRect(pageSize);
    if (isFree(own))
        return own;
    // Beside it: the free place nearest to it, within the page's margins.
    std::optional<QRectF> nearest;
    qreal nearestDistance = 0;
    const qreal lastX = pageSize.width() - PDFTableLayout::textLeft - own.width();
    const qreal lastY = own.top();
    for (qreal y = PDFTableLayout::margin; y <= lastY; ++y) {
        for (qreal x = PDFTableLayout::textLeft; x <= lastX; ++x) {
            const qreal distance = std::hypot(x - own.left(), y - own.top());
            if (nearest && distance >= nearestDistance)
                continue;
            const QRectF place(QPointF(x, y), own.size());
            if (isFree(place)) {
                nearest = place;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

PDFResult PDFPreviewEditor::stampLastFormPage(const QString &path, const QString &password, const QImage &stamp,
                                              const PageLook &look)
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
    // Where nothing is drawn: a stamp over the signature or a row would hide them.
    const QSizeF pageSize = PDFPageOverlay::pageSize(pages[size_t(index)]);
    const QImage seen = look ? look(index, lookSize(pageSize)) : QImage();
    if (seen.isNull())
        return failed(QStringLiteral("The page to stamp could not be drawn to find room for the stamp."), path);
    const std::optional<QRectF> place = stampRect(seen, pageSize);
    if (!place)
        return failed(QStringLiteral("The last page of the form has no room for the stamp that would not cover its "
                                     "rows or its signature."),
                      path);
    PDFPageOverlay overlay(*document,
                           [&stamp, &place](QPainter &painter, const QSizeF &) { painter.drawImage(*place, stamp); });
    if (!overlay.apply(pages[size_t(index)], &error))
        return failed(error, path);
    return writeBack(*document, path);
}
