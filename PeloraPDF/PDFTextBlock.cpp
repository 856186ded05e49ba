/*
 * Wraps a text into lines one paragraph at a time. paragraphs() splits the text at its line
 * breaks, and the constructor gives each paragraph its own QTextLayout, broken into lines by
 * breakLines on one running y. It keeps a flat list of lines, each naming its paragraph and its
 * index within it. Line queries map a block line number through that list to the paragraph's
 * layout, adding the paragraph's start to give offsets in the whole text.
 */
#include "PDFTextBlock.h"

#include "PDFRendererContext.h"

#include <QTextLine>
#include <QTextOption>

QList<std::pair<int, int>> PDFTextBlock::paragraphs(const QString &text)
{
    QList<std::pair<int, int>> found;
    int start = 0;
    // "\r\n" counts as one break: "a\r\nb" gives {0,1} and {3,4}. An empty text still gives one
    // paragraph, {0,0}.
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        found.append({start, at});
        // Steps over the \n of a CRLF so it does not end a second, empty paragraph.
        if (c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n'))
            ++at;
        start = at + 1;
    }
    // The text after the last break is always a paragraph, so a text that ends in a break gets an
    // empty last one.
    found.append({start, int(text.size())});
    return found;
}

Qt::LayoutDirection PDFTextBlock::direction(QStringView paragraph)
{
    // Said outright: left to Qt, a paragraph without a strong character
    // would take the keyboard's direction.
    return paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

PDFTextBlock::PDFTextBlock(const QString &text, const QFont &font, qreal width, Qt::Alignment alignment) : m_text(text)
{
    // No paragraphs and no lines, so lineCount() is 0 and height() gives 0.
    if (text.isEmpty())
        return;
    const QList<std::pair<int, int>> found = paragraphs(text);
    qreal y = 0;
    for (qsizetype p = 0; p < found.size(); ++p) {
        const auto [start, end] = found.at(p);
        const QString paragraph = text.mid(start, end - start);
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        QTextOption option(alignment);
        option.setTextDirection(direction(paragraph));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        // y carries over, so each paragraph's lines start below the previous paragraph's last
        // line.
        y = breakLines(*layout, width, y);
        for (int i = 0; i < layout->lineCount(); ++i)
            m_lines.append(Line{int(p), i});
        // For the last paragraph this is the text's size, so lineEnd of the final line reaches the
        // end of the text.
        const int next = p + 1 < found.size() ? found.at(p + 1).first : int(text.size());
        m_paragraphs.push_back(Paragraph{start, end, next, std::move(layout)});
    }
}

qreal PDFTextBlock::breakLines(QTextLayout &layout, qreal width, qreal top)
{
    qreal y = top;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QTextLine PDFTextBlock::textLine(int line) const
{
    const Line &l = m_lines.at(line);
    return m_paragraphs[size_t(l.paragraph)].layout->lineAt(l.index);
}

qreal PDFTextBlock::lineTop(int line) const
{
    return textLine(line).y();
}

qreal PDFTextBlock::lineBottom(int line) const
{
    const QTextLine l = textLine(line);
    return l.y() + l.height();
}

int PDFTextBlock::lineStart(int line) const
{
    return m_paragraphs[size_t(m_lines.at(line).paragraph)].start + textLine(line).textStart();
}

int PDFTextBlock::lineEnd(int line) const
{
    const Paragraph &paragraph = m_paragraphs[size_t(m_lines.at(line).paragraph)];
    if (m_lines.at(line).index == paragraph.layout->lineCount() - 1)
        return paragraph.next;
    const QTextLine l = textLine(line);
    return paragraph.start + l.textStart() + l.textLength();
}

int PDFTextBlock::paragraphStart(int line) const
{
    return m_paragraphs[size_t(m_lines.at(line).paragraph)].start;
}

int PDFTextBlock::paragraphEnd(int line) const
{
    return m_paragraphs[size_t(m_lines.at(line).paragraph)].end;
}

bool PDFTextBlock::isRightToLeft(int line) const
{
    return m_paragraphs[size_t(m_lines.at(line).paragraph)].layout->textOption().textDirection() == Qt::RightToLeft;
}

qreal PDFTextBlock::height() const
{
    const int n = lineCount();
    return n == 0 ? 0 : lineBottom(n - 1);
}

void PDFTextBlock::draw(PDFRendererContext &context, int first, int last, const QPointF &topLeft) const
{
    if (m_lines.isEmpty() || first >= last)
        return;
    // Subtracts line first's top so that it lands at topLeft.y. A top of 40 with topLeft.y 100
    // gives an offset of 60.
    const QPointF offset(topLeft.x(), topLeft.y() - lineTop(first));
    for (int i = first; i < last; ++i) {
        const QTextLayout &layout = *m_paragraphs[size_t(m_lines.at(i).paragraph)].layout;
        // Passes the paragraph's own text, because the line's positions count from the paragraph's
        // start and not the block's.
        context.drawLine(layout.lineAt(m_lines.at(i).index), layout.text(), offset);
    }
}
