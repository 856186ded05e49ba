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

PDFPreviewEditor::DrawnPage::DrawnPage(const QImage &look, const QSizeF &pageSize)
    : m_signature(PDFTableLayout::signatureRect(pageSize))
{
    // On paper: what the look leaves transparent is blank.
    QImage paper(look.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(0, 0, look);
    }
    m_width = paper.width();
    m_height = paper.height();
    m_sums.assign(size_t(m_width + 1) * size_t(m_height + 1), 0);
    const auto at = [&](int x, int y) -> int & { return m_sums[size_t(y) * size_t(m_width + 1) + size_t(x)]; };
    for (int y = 0; y < m_height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(paper.constScanLine(y));
        int row = 0;
        for (int x = 0; x < m_width; ++x) {
            row += std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) < 220 ? 1 : 0;
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    m_scaleX = m_width / pageSize.width();
    m_scaleY = m_height / pageSize.height();
}

bool PDFPreviewEditor::DrawnPage::drawnIn(const QRectF &r) const
{
    const int left = std::clamp(int(std::floor(r.left() * m_scaleX)), 0, m_width);
    const int top = std::clamp(int(std::floor(r.top() * m_scaleY)), 0, m_height);
    const int right = std::clamp(int(std::ceil(r.right() * m_scaleX)), 0, m_width);
    const int bottom = std::clamp(int(std::ceil(r.bottom() * m_scaleY)), 0, m_height);
    return drawnBefore(right, bottom) - drawnBefore(left, bottom) - drawnBefore(right, top) + drawnBefore(left, top) >
           0;
}

bool PDFPreviewEditor::DrawnPage::isFree(const QRectF &place) const
{
    const QRectF around = place.adjusted(-clearance, -clearance, clearance, clearance);
    return !around.intersects(m_signature) && !drawnIn(around);
}

std::optional<QRectF> PDFPreviewEditor::stampRect(const QImage &look, const QSizeF &pageSize)
{
    if (look.isNull() || pageSize.width() <= 0 || pageSize.height() <= 0)
        return std::nullopt;
    const DrawnPage page(look, pageSize);
    const int width = page.width();
    const int height = page.height();
    const qreal scaleX = page.scaleX();
    const qreal scaleY = page.scaleY();
    const qreal clearance = DrawnPage::clearance;
    const QRectF signature = page.signature();
    const QRectF own = PDFTableLayout::stampRect(pageSize);
    if (page.isFree(own))
        return own;
    // Beside it: the free place nearest to it, within the page's margins, at
    // whole points from the margins' corner; of places as near, the highest,
    // then the leftmost.
    std::vector<qreal> xs;
    std::vector<qreal> ys;
    const qreal lastX = pageSize.width() - PDFTableLayout::textLeft - own.width();
    const qreal lastY = own.top();
    for (qreal x = PDFTableLayout::textLeft; x <= lastX; ++x)
        xs.push_back(x);
    for (qreal y = PDFTableLayout::margin; y <= lastY; ++y)
        ys.push_back(y);
    if (xs.empty() || ys.empty())
        return std::nullopt;
    // What each place looks at, by column and by row: the pixels under it
    // and its clearance, and whether it runs into the signature's place
    // across and down (the place meets the signature when it does both).
    struct Span {
        int from;
        int to;
        bool meetsSignature;
    };
    const auto span = [&](qreal from, qreal to, qreal scale, int pixels, qreal signatureFrom, qreal signatureTo) {
        return Span{std::clamp(int(std::floor(from * scale)), 0, pixels),
                    std::clamp(int(std::ceil(to * scale)), 0, pixels), from < signatureTo && signatureFrom < to};
    };
    std::vector<Span> columns;
    std::vector<Span> rows;
    for (const qreal x : xs) {
        const QRectF around = QRectF(QPointF(x, 0), own.size()).adjusted(-clearance, -clearance, clearance, clearance);
        columns.push_back(span(around.left(), around.right(), scaleX, width, signature.left(), signature.right()));
    }
    for (const qreal y : ys) {
        const QRectF around = QRectF(QPointF(0, y), own.size()).adjusted(-clearance, -clearance, clearance, clearance);
        rows.push_back(span(around.top(), around.bottom(), scaleY, height, signature.top(), signature.bottom()));
    }
    // Places by the pixel column their look starts and ends at: both only
    // grow from left to right.
    std::vector<int> firstFrom(size_t(width) + 2, int(xs.size()));
    std::vector<int> lastTo(size_t(width) + 1, -1);
    for (int i = int(xs.size()) - 1; i >= 0; --i)
        firstFrom[size_t(columns[size_t(i)].from)] = i;
    for (int v = width; v >= 0; --v)
        firstFrom[size_t(v)] = std::min(firstFrom[size_t(v)], firstFrom[size_t(v) + 1]);
    for (int i = 0; i < int(xs.size()); ++i)
        lastTo[size_t(columns[size_t(i)].to)] = i;
    for (int v = 1; v <= width; ++v)
        lastTo[size_t(v)] = std::max(lastTo[size_t(v)], lastTo[size_t(v) - 1]);
    std::vector<int> lookingAtNothing;
    for (int i = 0; i < int(xs.size()); ++i)
        if (columns[size_t(i)].from == columns[size_t(i)].to)
            lookingAtNothing.push_back(i);
    // The places that meet the signature across: one run of them.
    int signatureFirst = int(xs.size());
    int signatureLast = -1;
    for (int i = 0; i < int(xs.size()); ++i) {
        if (columns[size_t(i)].meetsSignature) {
            signatureFirst = std::min(signatureFirst, i);
            signatureLast = i;
        }
    }

    struct Best {
        qreal distance;
        int row;
        int column;
    };
    std::optional<Best> best;
    const auto consider = [&](int row, int column) {
        const qreal distance = std::hypot(xs[size_t(column)] - own.left(), ys[size_t(row)] - own.top());
        if (!best || distance < best->distance ||
            (distance == best->distance && std::pair(row, column) < std::pair(best->row, best->column)))
            best = Best{distance, row, column};
    };
    // In places [first, last], the ones nearest to the stamp's own across.
    const auto considerNearest = [&](int row, int first, int last) {
        if (first > last)
            return;
        const auto split = std::lower_bound(xs.begin() + first, xs.begin() + last + 1, own.left()) - xs.begin();
        if (split <= last)
            consider(row, int(split));
        if (split > first)
            consider(row, int(split) - 1);
    };
    // Row by row from the stamp's own up, until a row is farther than the
    // nearest free place found: in each, the runs of pixel columns with
    // nothing drawn over the row's height, and the places that fit in one.
    std::vector<std::pair<int, int>> runs;
    std::optional<std::pair<int, int>> runsOf;
    for (int row = int(ys.size()) - 1; row >= 0; --row) {
        if (best && own.top() - ys[size_t(row)] > best->distance + 1)
            break;
        const Span &down = rows[size_t(row)];
        if (runsOf != std::pair(down.from, down.to)) {
            runsOf = std::pair(down.from, down.to);
            runs.clear();
            const int *top = page.row(down.from);
            const int *bottom = page.row(down.to);
            const auto drawn = [&](int c) { return (bottom[c + 1] - bottom[c]) - (top[c + 1] - top[c]) > 0; };
            for (int c = 0; c < width;) {
                if (drawn(c)) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < width && !drawn(c))
                    ++c;
                runs.emplace_back(start, c);
            }
        }
        // A place that looks at no pixel at all (a page far wider than its
        // look) is free wherever it is.
        for (const int column : lookingAtNothing)
            if (!(down.meetsSignature && columns[size_t(column)].meetsSignature))
                consider(row, column);
        for (const auto &[from, to] : runs) {
            const int first = firstFrom[size_t(from)];
            const int last = lastTo[size_t(to)];
            if (!down.meetsSignature) {
                considerNearest(row, first, last);
            } else {
                considerNearest(row, first, std::min(last, signatureFirst - 1));
                considerNearest(row, std::max(first, signatureLast + 1), last);
            }
        }
    }
    if (!best)
        return std::nullopt;
    return QRectF(QPointF(xs[size_t(best->column)], ys[size_t(best->row)]), own.size());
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
