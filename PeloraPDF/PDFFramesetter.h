#pragma once

#include "PDFAttributedText.h"
#include "PDFTextRange.h"

#include <QList>
#include <QRectF>

#include <memory>

class PDFRendererContext;
class QTextLayout;

// Sets styled text into frames: the lines that fit in a rectangle, from a
// given position on, the way a page of flowing text is filled. Each paragraph
// takes the alignment and font of its first character; an empty paragraph is
// one line of its line break's font.
class PDFFramesetter {
public:
    explicit PDFFramesetter(const PDFAttributedText &text);

    // Lays out whole lines from start while they fit in frame (top left
    // origin) and draws them on the context's page when one is given.
    // Returns the range shown.
    // A length other than 0 ends the frame before the first line that starts
    // at or after start + length.
    PDFTextRange frame(qsizetype start, const QRectF &frame, PDFRendererContext *context, qsizetype length = 0) const;
    // The height of all the text laid out at width.
    qreal suggestedHeight(qreal width) const;
    qsizetype length() const { return m_text.size(); }

private:
    struct Paragraph {
        qsizetype start;
        qsizetype end; // the line break's position, or the text's end
        bool endsWithBreak;
    };

    PDFTextStyle styleAt(qsizetype position) const;
    // The characters of one paragraph from `from` to its end, laid out at
    // width from y 0 in the paragraph's direction.
    std::unique_ptr<QTextLayout> layoutPiece(const Paragraph &paragraph, qsizetype from, qreal width) const;

    PDFAttributedText m_attributed;
    QString m_text;
    QList<Paragraph> m_paragraphs;
    QList<qsizetype> m_runStarts;
};
