#include "PDFTypedText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStringView>
#include <QTextLine>

#include <algorithm>

namespace {

// Scripts drawn one glyph per character, in their characters' order: Latin,
// Greek, Cyrillic, Armenian, Georgian, punctuation and symbols, Chinese,
// Japanese and Korean. Their ligatures are given back by the font maps.
bool isPlain(char16_t c)
{
    return c < 0x0300 || (c >= 0x0370 && c < 0x0483) || (c >= 0x048A && c < 0x0590) || (c >= 0x10A0 && c < 0x1100) ||
           (c >= 0x1E00 && c < 0x20D0) || (c >= 0x2100 && c < 0x2C00) || (c >= 0x3000 && c < 0x302A) ||
           (c >= 0x3030 && c < 0x3099) || (c >= 0x309B && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) ||
           (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0);
}

// Whether a word may be drawn with glyphs that stand for no single character
// of it, or hold characters a font's map cannot (those beyond the first
// 65,536): then its glyphs are compared with its letters.
bool mayBeShaped(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return !isPlain(c.unicode()); });
}

// Whether the glyphs drawn are the glyphs of the word's characters, one each
// and in order: then the font's map gives the word back.
bool spellsWord(const QList<QGlyphRun> &runs, const QString &word)
{
    // A font's map holds no character beyond the first 65,536.
    if (runs.size() != 1 || std::any_of(word.begin(), word.end(), [](QChar c) { return c.isSurrogate(); }))
        return false;
    const QGlyphRun &run = runs.first();
    const QList<quint32> expected = run.rawFont().glyphIndexesForString(word);
    return !expected.contains(0) && expected == run.glyphIndexes();
}

// Where each piece of one script ends in text[from, to): a word may mix
// scripts, each drawn in a font of its own. Digits, punctuation and marks
// stay with the letters before them.
QList<int> scriptPieceEnds(const QString &text, int from, int to)
{
    QList<int> ends;
    QChar::Script current = QChar::Script_Common;
    for (int at = from; at < to;) {
        char32_t c = text.at(at).unicode();
        int next = at + 1;
        if (text.at(at).isHighSurrogate() && next < to && text.at(next).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(at), text.at(next++));
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited) {
            if (current != QChar::Script_Common && script != current)
                ends.append(at);
            current = script;
        }
        at = next;
    }
    ends.append(to);
    return ends;
}

} // namespace

void PDFTypedText::drawLine(QPainter &painter, int page, const QTextLine &line, const QString &text,
                            const QPointF &position)
{
    line.draw(&painter, position);
    const int end = std::min<int>(line.textStart() + line.textLength(), int(text.size()));
    // Most lines hold no word that may be shaped: they cost one look at each character.
    if (line.textStart() >= end || !mayBeShaped(QStringView(text).mid(line.textStart(), end - line.textStart())))
        return;
    const QTransform toPage = painter.combinedTransform();
    for (int at = line.textStart(); at < end;) {
        if (text.at(at).isSpace()) {
            ++at;
            continue;
        }
        int wordEnd = at;
        while (wordEnd < end && !text.at(wordEnd).isSpace())
            ++wordEnd;
        for (const int pieceEnd : scriptPieceEnds(text, at, wordEnd)) {
            const QString piece = text.mid(at, pieceEnd - at);
            if (mayBeShaped(piece)) {
                const QList<QGlyphRun> runs = line.glyphRuns(at, pieceEnd - at);
                // Readers put right-to-left words in reading order from their
                // glyphs' places, and take joined letters back from the font
                // maps; a span would be read backwards.
                const bool rightToLeft =
                    std::any_of(runs.begin(), runs.end(), [](const QGlyphRun &run) { return run.isRightToLeft(); });
                if (!rightToLeft && !spellsWord(runs, piece)) {
                    Word noted{page, piece, {}};
                    for (const QGlyphRun &run : runs)
                        for (const QPointF &origin : run.positions())
                            noted.glyphs.append(toPage.map(position + origin));
                    if (!noted.glyphs.isEmpty())
                        m_words.append(noted);
                }
            }
            at = pieceEnd;
        }
    }
}
