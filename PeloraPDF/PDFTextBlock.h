#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <utility>
#include <vector>

class PDFRendererContext;

// One text wrapped at a width: lines break at word boundaries, and inside a
// word (at a grapheme boundary) only when the word alone is wider than the
// line. Each line break in the text ends a paragraph, and each paragraph
// takes its direction from its own first strong character (left to right
// when it has none), so a line never takes its neighbour's direction. The
// lines a paragraph wraps into stay one paragraph. Coordinates have their
// origin at the top left of the block.
class PDFTextBlock {
public:
    PDFTextBlock(const QString &text, const QFont &font, qreal width,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute);

    int lineCount() const { return int(m_lines.size()); }
    qreal lineTop(int line) const;
    qreal lineBottom(int line) const;
    // Where line `line` starts and ends in the text; the last line of a
    // paragraph ends after its line break, so the lines cover the text.
    int lineStart(int line) const;
    int lineEnd(int line) const;
    // The paragraph line `line` belongs to: where it starts and ends in the
    // text (its line break left out), and its direction.
    int paragraphStart(int line) const;
    int paragraphEnd(int line) const;
    bool isRightToLeft(int line) const;
    // 0 for an empty text.
    qreal height() const;
    const QString &text() const { return m_text; }

    // Draws lines [first, last) on the context's page so that line `first`
    // has its top at y.
    void draw(PDFRendererContext &context, int first, int last, const QPointF &topLeft) const;

    // Where each paragraph of text starts and ends (its line break left
    // out): a line feed, a carriage return or both together end one.
    static QList<std::pair<int, int>> paragraphs(const QString &text);
    // The direction of one paragraph: that of its first strong character.
    static Qt::LayoutDirection direction(QStringView paragraph);
    // Breaks a laid-out text into lines of width, leading included, one under
    // the other from top; gives the bottom of the last.
    static qreal breakLines(QTextLayout &layout, qreal width, qreal top);

private:
    struct Paragraph {
        int start;
        int end;
        // Where the next paragraph starts.
        int next;
        std::unique_ptr<QTextLayout> layout;
    };
    struct Line {
        int paragraph;
        int index;
    };
    QTextLine textLine(int line) const;

    QString m_text;
    std::vector<Paragraph> m_paragraphs;
    QList<Line> m_lines;
};
