#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QPainter;
class QTextLine;

// A reader finds a PDF's text through each font's map from glyphs back to
// characters, one glyph at a time. Shaped scripts break that: a conjunct is
// one glyph for three letters, a vowel sign is drawn before the consonant it
// follows, a mark takes a form no character maps to. Lines are drawn through
// here, and every word (every piece of a word in one script) whose glyphs do
// not spell it one by one is noted with the places its glyphs went, so that
// the text layer can give it back as it was typed (PDFTextLayer).
class PDFTypedText {
public:
    struct Word {
        int page = 0; // from 0
        QString text;
        // Each glyph's origin on the page, in points from its top left, in
        // the order they were drawn.
        QList<QPointF> glyphs;
    };

    // Draws the line at position, as QTextLine::draw does, on page (from 0);
    // text is the text of the line's layout.
    void drawLine(QPainter &painter, int page, const QTextLine &line, const QString &text, const QPointF &position);

    const QList<Word> &words() const { return m_words; }

private:
    QList<Word> m_words;
};
