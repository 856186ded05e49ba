#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QTransform>

class QPainter;
class QTextLine;

// A reader finds a PDF's text through each font's map from glyphs back to
// characters, one glyph at a time. Shaped scripts break that: a conjunct is
// one glyph for three letters, a vowel sign is drawn before the consonant it
// follows, a mark takes a form no character maps to, and a mark over or under
// a letter is read where it is drawn, after the next letter. Lines are drawn
// through here, and every word (every piece of a word in one script) whose
// glyphs do not spell it one by one, or that carries such marks, is noted
// with the places its glyphs went, so that the text layer can give it back as
// it was typed (PDFTextLayer). So is a word of right-to-left text holding a
// bracket, drawn with the glyph of the other bracket.
class PDFTypedText {
public:
    struct Word {
        int page = 0; // from 0
        // What readers are to take for its glyphs: the typed text; a
        // right-to-left word's turned round, as its glyphs stand on the line.
        QString text;
        bool rightToLeft = false;
        // Each glyph's origin on the page, in points from its top left, in
        // the order they were drawn.
        QList<QPointF> glyphs;
        // A bracket of right-to-left text (or a word holding one), drawn with
        // the glyph of the other bracket.
        bool mirrored = false;
    };

    // Draws the line at position, as QTextLine::draw does, on page (from 0);
    // text is the text of the line's layout.
    void drawLine(QPainter &painter, int page, const QTextLine &line, const QString &text, const QPointF &position);

    const QList<Word> &words() const { return m_words; }

private:
    // Notes text[from, to), a piece of a word in one script, when readers
    // need to be told what it says; whether it was noted.
    bool notePiece(int page, const QTextLine &line, const QString &text, int from, int to, const QTransform &toPage,
                   const QPointF &position);

    QList<Word> m_words;
};
