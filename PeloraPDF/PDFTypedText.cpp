#include "PDFTypedText.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStringView>
#include <QTextLine>

#include <algorithm>
#include <optional>
#include <set>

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

// Whether a word holds marks drawn over or under its letters (vowel signs,
// tone marks, points): readers place such a glyph by where it is drawn, and
// one that stands over the letter before its origin is read after the next.
bool hasCombiningMark(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
               category == QChar::Mark_Enclosing;
    });
}

// Punctuation, digits and symbols that belong to no script of their own.
bool isCommon(QChar c)
{
    return !c.isSurrogate() && c.script() == QChar::Script_Common;
}

// The word as its glyphs stand on a right-to-left line, from left to right:
// readers take a right-to-left word's text in that order and turn it round.
QString inLineOrder(const QString &word)
{
    QString out;
    out.reserve(word.size());
    for (qsizetype at = word.size(); at > 0;) {
        // Characters, not code units: a surrogate pair stays in its order.
        const qsizetype from =
            at >= 2 && word.at(at - 1).isLowSurrogate() && word.at(at - 2).isHighSurrogate() ? at - 2 : at - 1;
        out += QStringView(word).mid(from, at - from);
        at = from;
    }
    return out;
}

// Whether the runs of a right-to-left word hold a glyph that neither a
// character of the word nor one of the right-to-left blocks maps to in its
// font (a joined form Unicode has no character for, as the final ae of
// Uyghur and Kurdish): a reader finds no character for it and drops it.
bool hasUnmappedGlyph(const QList<QGlyphRun> &runs, const QString &word)
{
    static const QString characters = [] {
        QString all;
        const std::pair<char16_t, char16_t> blocks[] = {{0x0590, 0x0800}, {0x0860, 0x0900}, {0xFB1D, 0xFE00},
                                                        {0xFE70, 0xFEFF}};
        for (const auto &[first, end] : blocks)
            for (char16_t c = first; c < end; ++c)
                all += QChar(c);
        return all;
    }();
    // The glyphs each font maps them to, by font: looked up once a font.
    thread_local QHash<QString, std::set<quint32>> mappedByFont;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() + QLatin1Char('\n') +
                            QString::number(font.weight()) + QLatin1Char('\n') + QString::number(int(font.style()));
        auto mapped = mappedByFont.find(key);
        if (mapped == mappedByFont.end()) {
            const QList<quint32> glyphs = font.glyphIndexesForString(characters);
            mapped = mappedByFont.insert(key, std::set<quint32>(glyphs.begin(), glyphs.end()));
        }
        const QList<quint32> own = font.glyphIndexesForString(word);
        for (const quint32 glyph : run.glyphIndexes())
            if (!mapped->count(glyph) && !own.contains(glyph))
                return true;
    }
    return false;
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
    // A bracket in right-to-left text is drawn with the glyph of its mirror
    // image, which the font's map reads as the other bracket.
    const auto drawnMirrored = [&](int at) {
        const QChar c = text.at(at);
        if (!c.hasMirrored() || c.mirroredChar() == c)
            return false;
        const QList<QGlyphRun> runs = line.glyphRuns(at, 1);
        if (runs.size() != 1 || !runs.first().isRightToLeft() || runs.first().glyphIndexes().size() != 1)
            return false;
        const QRawFont font = runs.first().rawFont();
        const quint32 drawn = runs.first().glyphIndexes().first();
        return !font.glyphIndexesForString(QString(c)).contains(drawn) &&
               font.glyphIndexesForString(QString(c.mirroredChar())).contains(drawn);
    };
    // Which characters a noted piece gives back already.
    QList<bool> noted(end, false);
    for (int at = line.textStart(); at < end;) {
        if (text.at(at).isSpace()) {
            ++at;
            continue;
        }
        int wordEnd = at;
        while (wordEnd < end && !text.at(wordEnd).isSpace())
            ++wordEnd;
        for (const int pieceEnd : scriptPieceEnds(text, at, wordEnd)) {
            bool marked = notePiece(page, line, text, at, pieceEnd, toPage, position);
            // A word with such a bracket is noted whole: a span of one glyph
            // is a text object of one glyph, whose direction a reader guesses.
            if (!marked && mayBeShaped(QStringView(text).mid(at, pieceEnd - at))) {
                bool mirrored = false;
                for (int c = at; c < pieceEnd && !mirrored; ++c)
                    mirrored = drawnMirrored(c);
                const QList<QGlyphRun> runs = mirrored ? line.glyphRuns(at, pieceEnd - at) : QList<QGlyphRun>();
                if (!runs.isEmpty() &&
                    std::all_of(runs.begin(), runs.end(), [](const QGlyphRun &run) { return run.isRightToLeft(); })) {
                    Word word{page, inLineOrder(text.mid(at, pieceEnd - at)), true, {}, true};
                    for (const QGlyphRun &run : runs)
                        for (const QPointF &origin : run.positions())
                            word.glyphs.append(toPage.map(position + origin));
                    m_words.append(word);
                    marked = true;
                }
            }
            if (marked)
                std::fill(noted.begin() + at, noted.begin() + pieceEnd, true);
            at = pieceEnd;
        }
    }
    // One standing apart from right-to-left letters.
    for (int at = line.textStart(); at < end; ++at) {
        if (noted.at(at) || !drawnMirrored(at))
            continue;
        const QGlyphRun run = line.glyphRuns(at, 1).first();
        m_words.append(Word{page, QString(text.at(at)), true, {toPage.map(position + run.positions().first())}, true});
    }
}

bool PDFTypedText::notePiece(int page, const QTextLine &line, const QString &text, int from, int to,
                             const QTransform &toPage, const QPointF &position)
{
    if (!mayBeShaped(QStringView(text).mid(from, to - from)))
        return false;
    const auto isRightToLeft = [](const QGlyphRun &run) { return run.isRightToLeft(); };
    QList<QGlyphRun> runs = line.glyphRuns(from, to - from);
    const bool rightToLeft = std::any_of(runs.begin(), runs.end(), isRightToLeft);
    // Readers put right-to-left words in reading order from their glyphs'
    // places and take joined letters back from the font maps; but marks
    // (points, vowel signs) land in the wrong places, so such a word is
    // given whole, in the order its glyphs stand. Digits before or after it
    // run the other way and are left to the readers.
    if (rightToLeft && !std::all_of(runs.begin(), runs.end(), isRightToLeft)) {
        while (from < to && isCommon(text.at(from)))
            ++from;
        while (to > from && isCommon(text.at(to - 1)))
            --to;
        runs = from < to ? line.glyphRuns(from, to - from) : QList<QGlyphRun>();
        if (runs.isEmpty() || !std::all_of(runs.begin(), runs.end(), isRightToLeft))
            return false;
    }
    const QString piece = text.mid(from, to - from);
    std::optional<QString> spoken;
    if (!rightToLeft && (hasCombiningMark(piece) || !spellsWord(runs, piece)))
        spoken = piece;
    else if (rightToLeft && (hasCombiningMark(piece) || hasUnmappedGlyph(runs, piece)))
        spoken = inLineOrder(piece);
    if (!spoken)
        return false;
    Word noted{page, *spoken, rightToLeft, {}};
    for (const QGlyphRun &run : runs)
        for (const QPointF &origin : run.positions())
            noted.glyphs.append(toPage.map(position + origin));
    if (noted.glyphs.isEmpty())
        return false;
    m_words.append(noted);
    return true;
}
