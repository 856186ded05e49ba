/*
 * Fits styled text into rectangles line by line. The constructor records where each style run
 * starts and splits the text into paragraphs at each line break. frame and suggestedHeight then
 * lay out one paragraph, or its remainder, at a time through layoutPiece, which looks up styles by
 * position with styleAt. frame stops at the first line that does not fit or that passes the length
 * limit, and returns how far it got so the next frame can start there.
 */
#include "PDFFramesetter.h"

#include "PDFRendererContext.h"
#include "PDFTextBlock.h"

#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace {

// Lets a line whose bottom matches the frame's height up to rounding still fit.
constexpr qreal fitTolerance = 1e-6;

} // namespace

PDFFramesetter::PDFFramesetter(const PDFAttributedText &text) : m_attributed(text), m_text(text.string())
{
    // Run starts are running totals: runs "ab" and "cde" start at 0 and 2.
    qsizetype position = 0;
    for (const PDFAttributedText::Run &run : text.runs()) {
        m_runStarts.append(position);
        position += run.text.size();
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype lineBreak = m_text.indexOf(QLatin1Char('\n'), start);
        if (lineBreak < 0) {
            // Text after the last line break; nothing when the text ends with one.
            if (start < m_text.size())
                m_paragraphs.append(Paragraph{start, m_text.size(), false});
            break;
        }
        // "a\nb" gives {0, 1, break} and {2, 3, no break}, while "a\n" gives only the first; empty
        // text gives no paragraphs.
        m_paragraphs.append(Paragraph{start, lineBreak, true});
        start = lineBreak + 1;
    }
}

PDFTextStyle PDFFramesetter::styleAt(qsizetype position) const
{
    const auto &runs = m_attributed.runs();
    if (runs.isEmpty())
        return PDFTextStyle();
    // Finds the last run starting at or before position. With starts 0 and 2, position 2 picks the
    // second run, and a position at or past the end picks the last.
    const auto it = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), position);
    const qsizetype index = std::max<qsizetype>(0, (it - m_runStarts.begin()) - 1);
    return runs.at(index).style;
}

std::unique_ptr<QTextLayout> PDFFramesetter::layoutPiece(const Paragraph &paragraph, qsizetype from, qreal width) const
{
    const qsizetype end = paragraph.end;
    const QString piece = m_text.mid(from, end - from);
    // An empty paragraph is as tall as its line break's font.
    const PDFTextStyle first = styleAt(piece.isEmpty() ? end : from);
    auto layout = std::make_unique<QTextLayout>(piece, first.font);
    QTextOption option(first.alignment);
    // A paragraph continued on a new page keeps the direction it began with.
    option.setTextDirection(
        PDFTextBlock::direction(QStringView(m_text).mid(paragraph.start, paragraph.end - paragraph.start)));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    // Each run's font is clipped to the piece and shifted so that its range counts from the
    // piece's first character.
    for (qsizetype i = 0; i < m_runStarts.size(); ++i) {
        const qsizetype runStart = m_runStarts.at(i);
        const qsizetype runEnd = runStart + m_attributed.runs().at(i).text.size();
        const qsizetype a = std::max(runStart, from);
        const qsizetype b = std::min(runEnd, end);
        if (a >= b)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(a - from);
        range.length = int(b - a);
        range.format.setFont(m_attributed.runs().at(i).style.font);
        formats.append(range);
    }
    layout->setFormats(formats);
    PDFTextBlock::breakLines(*layout, width, 0);
    return layout;
}

PDFTextRange PDFFramesetter::frame(qsizetype start, const QRectF &frameRect, PDFRendererContext *context,
                                   qsizetype length) const
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype limit = length > 0 ? std::min(m_text.size(), start + length) : m_text.size();
    qreal y = 0;
    qsizetype shownEnd = start;
    for (const Paragraph &paragraph : m_paragraphs) {
        // A paragraph is passed only once start lies beyond its line break too: in "a\nb" with
        // start 2 the first paragraph is skipped.
        if (paragraph.end + (paragraph.endsWithBreak ? 1 : 0) <= start)
            continue;
        if (paragraph.start >= limit)
            break;
        const qsizetype from = std::max(start, paragraph.start);
        const std::unique_ptr<QTextLayout> layout = layoutPiece(paragraph, from, frameRect.width());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (from + line.textStart() >= limit || y + line.height() > frameRect.height() + fitTolerance)
                return PDFTextRange{start, shownEnd - start};
            if (context)
                context->drawLine(line, layout->text(), QPointF(frameRect.x(), frameRect.y() + y - line.y()));
            y += line.height();
            shownEnd = from + line.textStart() + line.textLength();
        }
        if (paragraph.endsWithBreak)
            shownEnd = paragraph.end + 1;
    }
    return PDFTextRange{start, shownEnd - start};
}

qreal PDFFramesetter::suggestedHeight(qreal width) const
{
    qreal height = 0;
    for (const Paragraph &paragraph : m_paragraphs) {
        const std::unique_ptr<QTextLayout> layout = layoutPiece(paragraph, paragraph.start, width);
        const int n = layout->lineCount();
        // The last line's bottom is the paragraph's height; a paragraph with no lines adds
        // nothing.
        if (n > 0)
            height += layout->lineAt(n - 1).y() + layout->lineAt(n - 1).height();
    }
    return height;
}
