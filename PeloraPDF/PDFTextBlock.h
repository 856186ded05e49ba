#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>

class PDFRendererContext;

// One text wrapped at a width: lines break at word boundaries, and inside a
// word (at a grapheme boundary) only when the word alone is wider than the
// line. Line breaks in the text start new lines. Coordinates have their
// origin at the top left of the block.
class PDFTextBlock {
public:
    PDFTextBlock(const QString &text, const QFont &font, qreal width,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute);

    int lineCount() const { return m_layout ? m_layout->lineCount() : 0; }
    qreal lineTop(int line) const;
    qreal lineBottom(int line) const;
    // Where line `line` starts and ends in the text.
    int lineStart(int line) const;
    int lineEnd(int line) const;
    // 0 for an empty text.
    qreal height() const;
    const QString &text() const { return m_text; }

    // Draws lines [first, last) on the context's page so that line `first`
    // has its top at y.
    void draw(PDFRendererContext &context, int first, int last, const QPointF &topLeft) const;

private:
    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
};
