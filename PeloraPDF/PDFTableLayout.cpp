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

QFont PDFTableLayout::headerFont(PDFFont textSize)
{
    return PDFTypefaces::bold(scaledSize(18, textSize));
}

QFont PDFTableLayout::cellFont(PDFFont textSize)
{
    return PDFTypefaces::regular(scaledSize(16, textSize));
}

int PDFTableLayout::scaledSize(int largeSize, PDFFont textSize)
{
    // Whole pixels: text is laid out and drawn at one size, whatever the device.
    return qRound(largeSize * textSize.rawValue() / qreal(PDFFont(PDFFont::large).rawValue()));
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

PDFTextBlock PDFTableLayout::letterheadBlock(const QString &companyText)
{
    return PDFTextBlock(withPlainLineBreaks(companyText), companyFont(), letterheadWidth);
}

int PDFTableLayout::letterheadLineCount(const PDFTextBlock &block)
{
    int count = block.lineCount();
    while (count > 0 &&
           block.text().mid(block.lineStart(count - 1), block.lineEnd(count - 1) - block.lineStart(count - 1))
               .trimmed()
               .isEmpty())
        --count;
    return count;
}

qreal PDFTableLayout::letterheadHeight(const PDFTextBlock &block)
{
    const int count = letterheadLineCount(block);
    return count == 0 ? 0 : block.lineBottom(count - 1) - block.lineTop(0);
}

bool PDFTableLayout::letterheadFits(const QString &companyText)
{
    return letterheadHeight(letterheadBlock(companyText)) <= letterheadRoom + fitTolerance;
}

PDFTableLayout::PDFTableLayout(PDFRendererContext &context, PDFFont textSize)
    : m_context(context), m_textSize(textSize)
{
}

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
    m_headingTop = headingTop;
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
    if (!companyName || companyName->isEmpty())
        return;
    const PDFTextBlock block = letterheadBlock(*companyName);
    const int printed = letterheadLineCount(block);
    qreal bottom = letterheadTop + letterheadHeight(block);
    if (letterheadTop + block.height() <= textLimit + fitTolerance) {
        // Clipped to its column (at least the four lines' box it always had).
        const QRectF box(letterheadLeft, letterheadTop, letterheadWidth, std::max<qreal>(100, block.height()));
        p.save();
        p.setClipRect(box);
        p.setPen(Qt::black);
        block.draw(m_context, 0, block.lineCount(), box.topLeft());
        p.restore();
    } else if (printed > 0) {
        // Longer than the page: it goes on over the next, line by line.
        QString text = block.text().left(block.lineEnd(printed - 1));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        const PDFTextBlock lines(text, companyFont(), letterheadWidth);
        bottom = drawCells({Cell{&lines, letterheadLeft}}, letterheadTop);
    }
    m_headingTop = m_context.pageCount() > 1 ? bottom + rowGap : std::max(headingTop, bottom + rowGap);
}

void PDFTableLayout::drawHeading(const QString &heading)
{
    // Centred; a heading wider than the text width wraps into centred lines.
    const PDFTextBlock block(withPlainLineBreaks(heading), headingFont(), textRight - textLeft,
                             Qt::AlignHCenter | Qt::AlignAbsolute);
    // Moved down by the letterhead, the heading starts a page when it would
    // not have the header bar and a first row below it.
    qreal top = m_headingTop;
    const qreal below = 36 + 36 + rowGap + 20;
    if (top > headingTop + fitTolerance && top + block.height() + below > textLimit + fitTolerance) {
        beginPage();
        top = margin;
    }
    QPainter &p = m_context.painter();
    p.setPen(Qt::black);
    block.draw(m_context, 0, block.lineCount(), QPointF(textLeft, top));
    m_cursor = top + block.height() + 36;
}

void PDFTableLayout::drawHeaderBar()
{
    QPainter &p = m_context.painter();
    p.fillRect(QRectF(10, m_cursor, pageWidth - 20, 36), lightGray());
    const QFont font = headerFont(m_textSize);
    p.setFont(font);
    p.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    // Smaller titles keep the middle of the bar the large ones have.
    const qreal top = m_cursor + 8 + (QFontMetricsF(headerFont()).height() - QFontMetricsF(font).height()) * 0.5;
    // "Field" starts where the titles below it do, inside the left margin.
    p.drawText(QRectF(textLeft, top, columnWidth - 10, 20), flags, QStringLiteral("Field"));
    p.drawText(QRectF(10 + columnWidth + 15, top, columnWidth - 10, 20), flags, QStringLiteral("Value"));
    m_cursor += 36 + rowGap;
}

void PDFTableLayout::drawRow(const PDFModel &row, std::optional<qreal> footTop)
{
    if (m_cursor + 20 > pageHeight - margin)
        beginPage();

    const QFont font = cellFont(m_textSize);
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
            block.draw(m_context, first, ends[i], QPointF(cells[i].x, y));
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
