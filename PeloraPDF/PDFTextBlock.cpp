#include "PDFTextBlock.h"

#include "PDFRendererContext.h"

#include <QTextLine>
#include <QTextOption>

namespace {

// QTextLayout ends lines only at U+2028; the length stays the same, so
// positions in the block are positions in the text.
QString withLineSeparators(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
    }
    return text;
}

} // namespace

PDFTextBlock::PDFTextBlock(const QString &text, const QFont &font, qreal width, Qt::Alignment alignment) : m_text(text)
{
    if (text.isEmpty())
        return;
    m_layout = std::make_unique<QTextLayout>(withLineSeparators(text), font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
}

qreal PDFTextBlock::lineTop(int line) const
{
    return m_layout->lineAt(line).y();
}

qreal PDFTextBlock::lineBottom(int line) const
{
    const QTextLine l = m_layout->lineAt(line);
    return l.y() + l.height();
}

int PDFTextBlock::lineStart(int line) const
{
    return m_layout->lineAt(line).textStart();
}

int PDFTextBlock::lineEnd(int line) const
{
    const QTextLine l = m_layout->lineAt(line);
    return l.textStart() + l.textLength();
}

qreal PDFTextBlock::height() const
{
    const int n = lineCount();
    return n == 0 ? 0 : lineBottom(n - 1);
}

void PDFTextBlock::draw(PDFRendererContext &context, int first, int last, const QPointF &topLeft) const
{
    if (!m_layout || first >= last)
        return;
    const QPointF offset(topLeft.x(), topLeft.y() - lineTop(first));
    for (int i = first; i < last; ++i)
        context.drawLine(m_layout->lineAt(i), m_text, offset);
}
