#include "PDFTableLayout.h"

#include "PDFPictureFit.h"
#include "PDFRendererContext.h"
#include "PDFTextBlock.h"
#include "PDFTypefaces.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Rounding in the layout engine must not turn an exact fit into a cut.
constexpr qreal fitTolerance = 1e-6;

QString withPlainLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

QFont PDFTableLayout::headingFont()
{
    return PDFTypefaces::bold(24);
}

QFont PDFTableLayout::headerFont()
{
    return PDFTypefaces::bold(18);
}

QFont PDFTableLayout::cellFont()
{
    return PDFTypefaces::regular(16);
}

QFont PDFTableLayout::companyFont()
{
    return PDFTypefaces::bold(14);
}

QColor PDFTableLayout::lightGray()
{
    return QColor(170, 170, 170);
}

QRectF PDFTableLayout::stampRect(const QSizeF &page)
{
    return QRectF(80, page.height() - 145, 190, 110);
}

QRectF PDFTableLayout::signatureRect(const QSizeF &page)
{
    return QRectF(page.width() - 30 - 150, page.height() - 155, 150, 120);
}

std::optional<qreal> PDFTableLayout::footTop(bool hasStamp, bool hasSignature)
{
    if (hasStamp && hasSignature)
        return std::min(stampRect().top(), signatureRect().top());
    if (hasStamp)
        return stampRect().top();
    if (hasSignature)
        return signatureRect().top();
    return std::nullopt;
}

PDFTableLayout::PDFTableLayout(PDFRendererContext &context) : m_context(context) {}

void PDFTableLayout::drawTablePages(const std::optional<QImage> &logo, const std::optional<QString> &companyName,
                                    const std::optional<QString> &folderName, const QList<PDFModel> &rows,
                                    const std::optional<QImage> &stamp, const std::optional<QImage> &signature)
{
    beginFirstPage();
    drawLetterhead(logo, companyName);
    drawHeading(folderName.value_or(QString()));
    drawHeaderBar();
    // The last row stays on the page of the foot, so the foot is never alone.
    const std::optional<qreal> foot = footTop(stamp && !stamp->isNull(), signature && !signature->isNull());
    for (qsizetype i = 0; i < rows.size(); ++i)
        drawRow(rows.at(i), i == rows.size() - 1 ? foot : std::nullopt);
    drawFoot(stamp, signature);
}

void PDFTableLayout::beginFirstPage()
{
    m_context.beginPage();
    m_pageTop = margin;
    m_cursor = 156;
}

void PDFTableLayout::beginPage()
{
    m_context.beginPage();
    m_pageTop = margin;
    m_cursor = margin;
}

void PDFTableLayout::drawLetterhead(const std::optional<QImage> &logo, const std::optional<QString> &companyName)
{
    QPainter &p = m_context.painter();
    if (logo)
        PDFPictureFit::draw(p, *logo, QRectF(36, 36, 75, 75));
    if (companyName && !companyName->isEmpty()) {
        // Wrapped at the box's width and clipped to it.
        const QRectF box(150, 56, textRight - 150, 100);
        const PDFTextBlock block(withPlainLineBreaks(*companyName), companyFont(), box.width());
        p.save();
        p.setClipRect(box);
        p.setPen(Qt::black);
        int last = 0;
        while (last < block.lineCount() && block.lineTop(last) < box.height())
            ++last;
        block.draw(p, 0, last, box.topLeft());
        p.restore();
    }
}

void PDFTableLayout::drawHeading(const QString &heading)
{
    // Centred; a heading wider than the text width wraps into centred lines.
    const PDFTextBlock block(withPlainLineBreaks(heading), headingFont(), textRight - textLeft,
                             Qt::AlignHCenter | Qt::AlignAbsolute);
    QPainter &p = m_context.painter();
    p.setPen(Qt::black);
    block.draw(p, 0, block.lineCount(), QPointF(textLeft, 136));
    m_cursor = 136 + block.height() + 36;
}

void PDFTableLayout::drawHeaderBar()
{
    QPainter &p = m_context.painter();
    p.fillRect(QRectF(10, m_cursor, pageWidth - 20, 36), lightGray());
    p.setFont(headerFont());
    p.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    p.drawText(QRectF(10 + 15, m_cursor + 8, columnWidth - 10, 20), flags, QStringLiteral("Field"));
    p.drawText(QRectF(10 + columnWidth + 15, m_cursor + 8, columnWidth - 10, 20), flags, QStringLiteral("Value"));
    m_cursor += 36 + rowGap;
}

void PDFTableLayout::drawRow(const PDFModel &row, std::optional<qreal> footTop)
{
    if (m_cursor + 20 > pageHeight - margin)
        beginPage();

    const QFont font = cellFont();
    const PDFTextBlock title(withPlainLineBreaks(row.title), font, cellWidth);
    const PDFTextBlock body(withPlainLineBreaks(row.body), font, cellWidth);
    const bool hasPicture = row.imageAssets && !row.imageAssets->isEmpty();
    // What has to follow the row's text on its page: the picture (its gap and
    // its side), and for the last row the foot, which starts a gap below it.
    const qreal keepBelow = (hasPicture ? rowGap + pictureSide : 0) + (footTop ? rowGap + textLimit - *footTop : 0);
    const qreal height = std::max(title.height(), body.height());
    const bool startsBelowPageTop = m_cursor > m_pageTop + fitTolerance;
    const bool fitsHere = m_cursor + height + keepBelow <= textLimit + fitTolerance;
    const bool fitsOnANewPage = height + keepBelow <= textLimit - margin + fitTolerance;
    if (keepBelow > 0 && startsBelowPageTop && !fitsHere && fitsOnANewPage)
        beginPage();
    const qreal bottom = drawCells({Cell{&title, titleX}, Cell{&body, bodyX}}, m_cursor, keepBelow);
    m_cursor = bottom + rowGap;

    QPainter &p = m_context.painter();
    if (hasPicture) {
        // Only when a single line left no room: the picture never runs off the page.
        if (m_cursor + pictureSide > textLimit + fitTolerance)
            beginPage();
        PDFPictureFit::draw(p, row.imageAssets->first(), QRectF(pageWidth * 0.5, m_cursor, pictureSide, pictureSide));
        m_cursor += pictureSide + rowGap;
    }
    p.fillRect(QRectF(10, m_cursor - 6, pageWidth - 20, 1), lightGray());
}

qreal PDFTableLayout::drawCellText(const QString &text, const QFont &font, qreal x, qreal y, qreal width)
{
    const PDFTextBlock block(withPlainLineBreaks(text), font, width);
    drawCells({Cell{&block, x}}, y);
    return block.height();
}

qreal PDFTableLayout::drawCells(QList<Cell> cells, qreal y, qreal keepBelow)
{
    QPainter &p = m_context.painter();
    p.setPen(Qt::black);
    QList<int> ends(cells.size());
    for (;;) {
        const qreal room = textLimit - y;
        const bool freshPage = y <= m_pageTop + fitTolerance;
        // The lines of each cell that fit on this page.
        qreal partBottom = y;
        bool more = false;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const PDFTextBlock &block = *cells[i].block;
            const int first = cells[i].nextLine;
            int last = first;
            if (first < block.lineCount()) {
                const qreal top = block.lineTop(first);
                while (last < block.lineCount() && block.lineBottom(last) - top <= room + fitTolerance)
                    ++last;
                // A line taller than a whole page still goes somewhere.
                if (last == first && freshPage)
                    last = first + 1;
                if (last > first)
                    partBottom = std::max(partBottom, y + block.lineBottom(last - 1) - top);
                more = more || last < block.lineCount();
            }
            ends[i] = last;
        }
        // The last part ends here, but what must follow it does not fit
        // below: the lines that run into that room go to the next page.
        if (!more && keepBelow > 0 && partBottom + keepBelow > textLimit + fitTolerance) {
            const qreal lowest = textLimit - keepBelow;
            QList<int> held(cells.size());
            qreal carried = 0;
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const PDFTextBlock &block = *cells[i].block;
                const int first = cells[i].nextLine;
                int from = first;
                while (from < ends[i] && y + block.lineBottom(from) - block.lineTop(first) <= lowest + fitTolerance)
                    ++from;
                held[i] = from;
                if (from < ends[i])
                    carried = std::max(carried, block.lineBottom(ends[i] - 1) - block.lineTop(from));
            }
            if (carried + keepBelow <= textLimit - margin + fitTolerance) {
                ends = held;
                more = true;
            }
        }
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const PDFTextBlock &block = *cells[i].block;
            const int first = cells[i].nextLine;
            block.draw(p, first, ends[i], QPointF(cells[i].x, y));
            cells[i].nextLine = ends[i];
        }
        if (!more)
            return partBottom;
        beginPage();
        y = m_cursor;
    }
}

void PDFTableLayout::drawFoot(const std::optional<QImage> &stamp, const std::optional<QImage> &signature)
{
    const bool hasStamp = stamp && !stamp->isNull();
    const bool hasSignature = signature && !signature->isNull();
    if (!hasStamp && !hasSignature)
        return;
    // The last row has made room for the foot; only a row that could not
    // (a single line taller than a page) leaves it a page of its own.
    if (m_cursor > *footTop(hasStamp, hasSignature) + fitTolerance)
        beginPage();
    QPainter &p = m_context.painter();
    if (hasStamp)
        PDFPictureFit::draw(p, *stamp, stampRect());
    if (hasSignature)
        PDFPictureFit::draw(p, *signature, signatureRect());
}
