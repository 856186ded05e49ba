#include "PDFTableLayout.h"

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

PDFTableLayout::PDFTableLayout(PDFRendererContext &context) : m_context(context) {}

void PDFTableLayout::drawTablePages(const std::optional<QImage> &logo, const std::optional<QString> &companyName,
                                    const std::optional<QString> &folderName, const QList<PDFModel> &rows,
                                    const std::optional<QImage> &stamp, const std::optional<QImage> &signature)
{
    beginFirstPage();
    drawLetterhead(logo, companyName);
    drawHeading(folderName.value_or(QString()));
    drawHeaderBar();
    for (const PDFModel &row : rows)
        drawRow(row);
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
    if (logo && !logo->isNull())
        p.drawImage(QRectF(36, 36, 75, 75), *logo);
    if (companyName && !companyName->isEmpty()) {
        // Wrapped at the box's width and clipped to it.
        const QRectF box(150, 56, pageWidth - 100, 100);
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
    QPainter &p = m_context.painter();
    const QFont font = headingFont();
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(heading);
    const qreal height = heading.isEmpty() ? 0 : metrics.height();
    if (!heading.isEmpty()) {
        p.setFont(font);
        p.setPen(Qt::black);
        // Centred on one line even when wider than the page.
        p.drawText(QRectF((pageWidth - width) * 0.5, 136, width, height),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, heading);
    }
    m_cursor = 136 + height + 36;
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

void PDFTableLayout::drawRow(const PDFModel &row)
{
    if (m_cursor + 20 > pageHeight - margin)
        beginPage();

    const QFont font = cellFont();
    const PDFTextBlock title(withPlainLineBreaks(row.title), font, columnWidth);
    const PDFTextBlock body(withPlainLineBreaks(row.body), font, columnWidth);
    const qreal bottom = drawCells({Cell{&title, titleX}, Cell{&body, bodyX}}, m_cursor);
    m_cursor = bottom + rowGap;

    QPainter &p = m_context.painter();
    if (row.imageAssets && !row.imageAssets->isEmpty()) {
        // A picture that would run past the text limit starts a new page.
        if (m_cursor + pictureSide > textLimit + fitTolerance)
            beginPage();
        const QImage &picture = row.imageAssets->first();
        if (!picture.isNull())
            p.drawImage(QRectF(pageWidth * 0.5, m_cursor, pictureSide, pictureSide), picture);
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

qreal PDFTableLayout::drawCells(QList<Cell> cells, qreal y)
{
    QPainter &p = m_context.painter();
    p.setPen(Qt::black);
    for (;;) {
        const qreal room = textLimit - y;
        const bool freshPage = y <= m_pageTop + fitTolerance;
        qreal partBottom = y;
        bool more = false;
        for (Cell &cell : cells) {
            const PDFTextBlock &block = *cell.block;
            const int first = cell.nextLine;
            if (first >= block.lineCount())
                continue;
            const qreal top = block.lineTop(first);
            int last = first;
            while (last < block.lineCount() && block.lineBottom(last) - top <= room + fitTolerance)
                ++last;
            // A line taller than a whole page still goes somewhere.
            if (last == first && freshPage)
                last = first + 1;
            block.draw(p, first, last, QPointF(cell.x, y));
            if (last > first)
                partBottom = std::max(partBottom, y + block.lineBottom(last - 1) - top);
            cell.nextLine = last;
            more = more || last < block.lineCount();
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
    // The foot goes below the last row, on a page of its own when the rows
    // reach into it.
    const qreal footTop = hasStamp ? stampRect().top() : signatureRect().top();
    if (m_cursor > footTop)
        beginPage();
    QPainter &p = m_context.painter();
    if (hasStamp)
        p.drawImage(stampRect(), *stamp);
    if (hasSignature)
        p.drawImage(signatureRect(), *signature);
}
