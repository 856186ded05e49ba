#include "PDFTextLayer.h"

#include "PDFTextRuns.h"
#include "PDFTypedText.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Latin, Armenian and Hebrew ligatures and forms, then the Arabic ones.
bool isPresentationForm(char16_t c)
{
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

QString fromHex(QByteArrayView hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

QByteArray toHex(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Qt maps a font's space glyph to the lowest character the font draws with
// it, a tab; a reader that meets it inside a run of glyphs gives a tab, and
// a search for two words with a space between them finds nothing.
bool isWhiteControl(char16_t c)
{
    return c >= 0x09 && c <= 0x0D;
}

bool needsRestoring(const QString &text)
{
    for (const QChar c : text)
        if (isPresentationForm(c.unicode()) || isWhiteControl(c.unicode()))
            return true;
    return false;
}

QString typed(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (isWhiteControl(c.unicode())) {
            out += QLatin1Char(' ');
            continue;
        }
        if (!isPresentationForm(c.unicode())) {
            out += c;
            continue;
        }
        QString letters = QString(c).normalized(QString::NormalizationForm_KC);
        // A right-to-left ligature (lam-alef) stands among glyphs that readers
        // take from left to right and turn round: its letters are given in
        // that order too, or they come out swapped.
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            std::reverse(letters.begin(), letters.end());
        out += letters;
    }
    return out;
}

// Glyphs drawn where a noted glyph was drawn are the same glyph: positions
// are kept to 1/64 point on both sides, the painter's offsets to less.
constexpr qreal samePlace = 0.05;

// One glyph shown on a page: a string shown with Tj outside any marked
// content, at its origin.
struct ShownGlyph {
    QPointF origin;    // default user space
    QTransform matrix; // the text matrix it is shown with
    size_t operand;    // token of the string shown
    size_t shown;      // token of the Tj
    int textObject;    // which BT ... ET it is in
};

// A number as content streams want it: plain decimals, no exponent.
std::string number(qreal value)
{
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0";
    const char *last = end;
    while (last > text && last[-1] == '0')
        --last;
    if (last > text && last[-1] == '.')
        --last;
    const std::string out(text, size_t(last - text));
    return out == "-0" ? std::string("0") : out;
}

std::string textMatrixOperator(const QTransform &m)
{
    return number(m.m11()) + " " + number(m.m12()) + " " + number(m.m21()) + " " + number(m.m22()) + " " +
           number(m.dx()) + " " + number(m.dy()) + " Tm\n";
}

// A word found on a page: the text its span gives, the glyph that holds
// it, and the property all its pieces share when it is drawn in pieces.
struct Marked {
    QString text;
    size_t first;
    std::optional<std::string> shared;
};

// Finds the glyphs of the noted words in a page's content tokens by where
// they stand and wraps each word's glyphs in an /ActualText span.
class ActualTextMarks {
public:
    // Property names are numbered from firstName on, so that they are unique
    // in a document whose pages share their resources. joinedRuns: whether
    // the glyphs of each run are to be shown by one operator afterwards
    // (PDFTextRuns), or each stays shown by its own.
    ActualTextMarks(const QList<const PDFTypedText::Word *> &words, const QTransform &pageToUser, size_t firstName,
                    const PDFTextRuns::Tokens &tokens, bool joinedRuns)
        : m_words(words), m_pageToUser(pageToUser), m_firstName(firstName), m_tokens(tokens),
          m_joinedRuns(joinedRuns)
    {
    }

    // The page's content with the spans written in; nothing when no word is found.
    std::optional<std::string> marked()
    {
        const std::vector<ShownGlyph> glyphs = shownGlyphs();
        std::map<size_t, std::string> before;
        std::map<size_t, std::string> after;
        std::map<size_t, std::pair<size_t, std::string>> replaced;
        markWords(glyphs, before, after, replaced);
        if (m_marked.empty())
            return std::nullopt;
        std::string out;
        out.reserve(m_tokens.content().size() + 64 * m_marked.size());
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (const auto it = replaced.find(i); it != replaced.end()) {
                out += it->second.second;
                i = it->second.first;
                continue;
            }
            if (const auto it = before.find(i); it != before.end())
                out += it->second;
            out += m_tokens[i].getRawValue();
            if (const auto it = after.find(i); it != after.end())
                out += it->second;
        }
        return out;
    }

    int count() const { return int(m_marked.size()); }
    // The properties the marks use, by name, with the text each gives, for
    // the page's resources.
    const std::vector<std::pair<std::string, QString>> &sharedNames() const { return m_names; }

private:
    // Where each Tj shows its string, following the matrices: q, Q and cm
    // for the page, BT, Tm, Td and TD for the text (the operators the
    // painter writes).
    std::vector<ShownGlyph> shownGlyphs() const
    {
        std::vector<ShownGlyph> glyphs;
        QList<QTransform> saved;
        QTransform ctm;
        QTransform textMatrix;
        QTransform lineMatrix;
        int depth = 0;
        int textObject = 0;
        std::vector<size_t> operands;
        const auto number = [&](size_t back) {
            return m_tokens[operands[operands.size() - back]].number();
        };
        const auto numbers = [&](size_t count) { return m_tokens.numbers(operands, count); };
        m_tokens.eachOperation(0, m_tokens.size(), operands, [&](size_t i) {
            const std::string_view op = m_tokens[i].getValue();
            if (op == "q") {
                saved.append(ctm);
            } else if (op == "Q") {
                if (!saved.isEmpty())
                    ctm = saved.takeLast();
            } else if (op == "cm" && numbers(6)) {
                ctm = QTransform(number(6), number(5), number(4), number(3), number(2), number(1)) * ctm;
            } else if (op == "BT") {
                textMatrix = lineMatrix = QTransform();
                ++textObject;
            } else if (op == "Tm" && numbers(6)) {
                textMatrix = lineMatrix = QTransform(number(6), number(5), number(4), number(3), number(2), number(1));
            } else if ((op == "Td" || op == "TD") && numbers(2)) {
                textMatrix = lineMatrix = QTransform::fromTranslate(number(2), number(1)) * lineMatrix;
            } else if (op == "BDC" || op == "BMC") {
                ++depth;
            } else if (op == "EMC") {
                depth = std::max(0, depth - 1);
            } else if (op == "Tj" && depth == 0 && !operands.empty() &&
                       m_tokens[operands.back()].getType() == QPDFTokenizer::tt_string) {
                glyphs.push_back(
                    ShownGlyph{(textMatrix * ctm).map(QPointF(0, 0)), textMatrix, operands.back(), i, textObject});
            }
            return true;
        });
        return glyphs;
    }

    // Whether the glyphs of a run, shown from token first to token last, can
    // be shown in another order: nothing but glyphs and moves between them,
    // and a move (or the end of the text) right after them, so that what
    // follows does not depend on where the last glyph left off.
    bool canReorder(size_t first, size_t last) const
    {
        for (size_t i = first; i <= last; ++i) {
            const QPDFTokenizer::token_type_e type = m_tokens[i].getType();
            if (type == QPDFTokenizer::tt_word && m_tokens[i].getValue() != "Td" && m_tokens[i].getValue() != "Tj")
                return false;
            if (type != QPDFTokenizer::tt_word && type != QPDFTokenizer::tt_space &&
                type != QPDFTokenizer::tt_integer && type != QPDFTokenizer::tt_real && type != QPDFTokenizer::tt_string)
                return false;
        }
        for (size_t i = last + 1; i < m_tokens.size(); ++i) {
            const QPDFTokenizer::token_type_e type = m_tokens[i].getType();
            if (type == QPDFTokenizer::tt_word) {
                const std::string_view op = m_tokens[i].getValue();
                return op == "Td" || op == "TD" || op == "Tm" || op == "T*" || op == "ET";
            }
            if (type != QPDFTokenizer::tt_space && type != QPDFTokenizer::tt_integer && type != QPDFTokenizer::tt_real)
                return false;
        }
        return false;
    }

    // The glyphs of a text object holding a right-to-left word, shown from
    // left to right, each where it was and each noted word's glyphs in its
    // span; the text matrix is left as the last glyph had it. Nothing when
    // the text object cannot be shown so.
    std::optional<std::string> leftToRight(const std::vector<ShownGlyph> &glyphs, int textObject,
                                           const std::vector<int> &owner) const
    {
        std::vector<size_t> order;
        for (size_t g = 0; g < glyphs.size(); ++g)
            if (glyphs[g].textObject == textObject)
                order.push_back(g);
        if (order.empty() || !canReorder(glyphs[order.front()].operand, glyphs[order.back()].shown))
            return std::nullopt;
        const QTransform last = glyphs[order.back()].matrix;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return glyphs[a].origin.x() < glyphs[b].origin.x(); });
        // Each word's glyphs stay together, in a span of their own.
        std::set<int> ended;
        std::string out;
        for (size_t k = 0; k < order.size(); ++k) {
            const int word = owner[order[k]];
            const bool starts = word >= 0 && (k == 0 || owner[order[k - 1]] != word);
            const bool ends = word >= 0 && (k + 1 == order.size() || owner[order[k + 1]] != word);
            if (starts) {
                if (ended.count(word))
                    return std::nullopt;
                out += spanStart(m_marked[size_t(word)], order[k]);
            }
            out += glyphSpanStart(order[k]);
            out += textMatrixOperator(glyphs[order[k]].matrix);
            out += m_tokens[glyphs[order[k]].operand].getRawValue();
            out += " Tj\n";
            out += glyphSpanEnd(order[k]);
            if (ends) {
                out += spanEnd(m_marked[size_t(word)]);
                ended.insert(word);
            }
        }
        return out + textMatrixOperator(last);
    }

    void markWords(const std::vector<ShownGlyph> &glyphs, std::map<size_t, std::string> &before,
                   std::map<size_t, std::string> &after, std::map<size_t, std::pair<size_t, std::string>> &replaced)
    {
        // The glyphs by the point they stand on, to find each quickly.
        QHash<std::pair<int, int>, QList<size_t>> byPlace;
        // Whole points; a place far off any page (or no number) is kept to its edge.
        const auto place = [](const QPointF &p) {
            const auto whole = [](qreal v) { return std::isfinite(v) ? int(std::floor(std::clamp(v, -1e6, 1e6))) : 0; };
            return std::pair{whole(p.x()), whole(p.y())};
        };
        for (size_t g = 0; g < glyphs.size(); ++g)
            byPlace[place(glyphs[g].origin)].append(g);
        // Which marked word each glyph was found for (-1: none).
        std::vector<int> owner(glyphs.size(), -1);
        std::set<int> rightToLeftObjects;

        for (const PDFTypedText::Word *word : m_words) {
            std::vector<size_t> found;
            for (const QPointF &drawn : word->glyphs) {
                const QPointF at = m_pageToUser.map(drawn);
                const auto [px, py] = place(at);
                // The nearest: a mark drawn where the next glyph starts (a
                // full stop in another font) is not taken for that glyph.
                std::optional<size_t> match;
                qreal nearest = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (const size_t g : byPlace.value({px + dx, py + dy})) {
                            const QPointF d = glyphs[g].origin - at;
                            const bool fresh = owner[g] < 0 && std::find(found.begin(), found.end(), g) == found.end();
                            const qreal distance = std::abs(d.x()) + std::abs(d.y());
                            if (fresh && std::abs(d.x()) <= samePlace && std::abs(d.y()) <= samePlace &&
                                (!match || distance < nearest || (distance == nearest && g < *match))) {
                                match = g;
                                nearest = distance;
                            }
                        }
                if (!match)
                    break;
                found.push_back(*match);
            }
            // A word is marked whole or not at all.
            if (found.size() != size_t(word->glyphs.size()))
                continue;
            std::sort(found.begin(), found.end());
            Marked marked{word->text, found.front(), std::nullopt};
            // Readers take a line's glyphs from left to right: the text goes
            // with the leftmost glyph, where they meet the word first.
            for (const size_t g : found) {
                owner[g] = int(m_marked.size());
                if (glyphs[g].origin.x() < glyphs[marked.first].origin.x())
                    marked.first = g;
                if (word->rightToLeft)
                    rightToLeftObjects.insert(glyphs[g].textObject);
            }
            // A word drawn in pieces (glyphs of several fonts, another font's
            // full stop): readers that take a span's text from where it is
            // written give it with the piece that holds it and nothing for
            // the others; readers that take the text of the innermost span
            // give it with the first piece they meet, and skip the pieces
            // after it that share that very span, a property of the page.
            // A bracket drawn mirrored (alone or in its word): readers that
            // turn right-to-left text round mirror its glyph back themselves,
            // and would mirror the typed bracket too; they read the innermost
            // span, given no text, and so the glyphs. The others read the
            // span written where it stands: the text typed.
            //
            // The first of those readers (PDFium, behind QtPdf) skips a text
            // operation whose innermost span is the one of the operation
            // before it. That is right for the word's glyphs joined into one
            // operation; glyphs each shown by an operation of their own (a
            // markup box's) are each given a span of their own, or all but
            // the first would be skipped.
            if (word->mirrored && m_joinedRuns) {
                marked.shared = newName(QString());
            } else if (word->mirrored) {
                for (const size_t g : found)
                    m_glyphNames[g] = newName(QString());
            } else if (glyphs[found.back()].textObject != glyphs[found.front()].textObject ||
                       found.back() - found.front() + 1 != found.size()) {
                marked.shared = newName(word->text);
            }
            m_marked.push_back(marked);
        }
        // Readers take a line's glyphs from left to right and a span's text
        // at its first glyph; taking glyphs shown from right to left, they
        // meet a span again after the glyphs of the words beside it, and
        // give its text twice.
        std::set<int> reordered;
        for (const int textObject : rightToLeftObjects) {
            if (const std::optional<std::string> shown = leftToRight(glyphs, textObject, owner)) {
                size_t first = glyphs.size();
                size_t last = 0;
                for (size_t g = 0; g < glyphs.size(); ++g)
                    if (glyphs[g].textObject == textObject) {
                        first = std::min(first, g);
                        last = std::max(last, g);
                    }
                replaced[glyphs[first].operand] = {glyphs[last].shown, *shown};
                reordered.insert(textObject);
            }
        }
        // The other words where their glyphs stand, a span for each run of
        // them within one text object.
        for (size_t g = 0; g < glyphs.size();) {
            const int word = owner[g];
            size_t end = g + 1;
            while (word >= 0 && end < glyphs.size() && owner[end] == word &&
                   glyphs[end].textObject == glyphs[g].textObject)
                ++end;
            if (word >= 0 && !reordered.count(glyphs[g].textObject)) {
                const Marked &marked = m_marked[size_t(word)];
                const size_t holder = marked.first >= g && marked.first < end ? marked.first : g;
                before[glyphs[g].operand] += spanStart(marked, holder);
                for (size_t k = g; k < end; ++k) {
                    before[glyphs[k].operand] += glyphSpanStart(k);
                    if (m_glyphNames.count(k))
                        after[glyphs[k].shown] += '\n' + glyphSpanEnd(k);
                }
                std::string &closing = after[glyphs[end - 1].shown];
                closing += '\n';
                closing += spanEnd(marked);
            }
            g = end;
        }
    }

    // A span of a word's glyphs; the one holding glyph first gives the text.
    static std::string spanStart(const Marked &word, size_t holder)
    {
        std::string start = spanStart(holder == word.first ? word.text : QString());
        if (word.shared)
            start += "/Span " + *word.shared + " BDC\n";
        return start;
    }
    static std::string spanEnd(const Marked &word) { return word.shared ? "EMC\nEMC\n" : "EMC\n"; }

    // The span of glyph g's own, when it has one (see markWords).
    std::string glyphSpanStart(size_t g) const
    {
        const auto name = m_glyphNames.find(g);
        return name == m_glyphNames.end() ? std::string() : "/Span " + name->second + " BDC\n";
    }
    std::string glyphSpanEnd(size_t g) const { return m_glyphNames.count(g) ? "EMC\n" : std::string(); }

    // A property of the page for a span to give text: its name.
    std::string newName(const QString &text)
    {
        std::string name = "/TypedWord" + std::to_string(m_firstName + m_names.size());
        m_names.emplace_back(name, text);
        return name;
    }

    static std::string spanStart(const QString &text)
    {
        QByteArray utf16;
        for (const QChar c : text) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xFF));
        }
        const QByteArray hex = text.isEmpty() ? QByteArray() : "FEFF" + utf16.toHex().toUpper();
        return "\n/Span <</ActualText <" + hex.toStdString() + ">>> BDC\n";
    }

    QList<const PDFTypedText::Word *> m_words;
    QTransform m_pageToUser;
    size_t m_firstName;
    const PDFTextRuns::Tokens &m_tokens;
    bool m_joinedRuns;
    std::vector<Marked> m_marked;
    // The properties named so far, and the text each gives.
    std::vector<std::pair<std::string, QString>> m_names;
    // The property of a glyph's own span, by glyph.
    std::map<size_t, std::string> m_glyphNames;
};

// Marks the noted words of one page in its tokens; the tokens are left as
// they were when none is found. Gives the number of words marked; names is
// the number of the page's first property name, moved past those it used.
size_t markActualText(QPDF &pdf, QPDFPageObjectHelper &page, const QList<const PDFTypedText::Word *> &words,
                      size_t &names, PDFTextRuns::Tokens &tokens, bool joinedRuns)
{
    // Noted places are points from the page's top left; the page's own space
    // has its origin at the lower left of the media box.
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    const QTransform pageToUser(1, 0, 0, -1, box.llx, box.ury);
    ActualTextMarks marks(words, pageToUser, names, tokens, joinedRuns);
    std::optional<std::string> marked = marks.marked();
    if (!marked)
        return 0;
    tokens = PDFTextRuns::read(std::move(*marked));
    const auto &shared = marks.sharedNames();
    names += shared.size();
    if (!shared.empty()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        QPDFObjectHandle properties = resources.getKey("/Properties");
        if (!properties.isDictionary()) {
            properties = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Properties", properties);
        }
        for (const auto &[name, text] : shared) {
            QPDFObjectHandle span = QPDFObjectHandle::newDictionary();
            span.replaceKey("/ActualText", QPDFObjectHandle::newUnicodeString(text.toStdString()));
            properties.replaceKey(name, pdf.makeIndirectObject(span));
        }
    }
    return size_t(marks.count());
}

// A page's content as a stream compressed at zlib's fastest level. Written
// plain, it would be compressed when the document is written, at the slower
// default level; qpdf keeps a compressed stream as it is.
QPDFObjectHandle compressedStream(QPDF &pdf, const std::string &content)
{
    const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(content.data()), qsizetype(content.size()), 1);
    // qCompress puts the length before the zlib stream.
    constexpr qsizetype lengthBytes = 4;
    if (packed.size() <= lengthBytes)
        return QPDFObjectHandle::newStream(&pdf, content);
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(std::string(packed.constData() + lengthBytes, size_t(packed.size() - lengthBytes)),
                             QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    return stream;
}

} // namespace

QByteArray PDFTextLayer::withTypedText(const QByteArray &cmap)
{
    // Hex strings, array brackets and the words that open and close sections.
    static const QRegularExpression token(QStringLiteral("<[0-9A-Fa-f\\s]*>|\\[|\\]|[A-Za-z]+"));
    const QString text = QString::fromLatin1(cmap);
    enum class Section { None, Char, Range } section = Section::None;
    // Position of the current entry: bfchar <src> <dst>; bfrange <lo> <hi>
    // then one <dst> that counts up, or [ <dst> ... ].
    int field = 0;
    bool inArray = false;
    uint low = 0;
    uint high = 0;
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    const auto replace = [&](const QRegularExpressionMatch &m, const QString &with) {
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        out += with;
        copied = m.capturedEnd();
        changed = true;
    };
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringView word = m.capturedView();
        if (word == u"beginbfchar") {
            section = Section::Char;
            field = 0;
        } else if (word == u"beginbfrange") {
            section = Section::Range;
            field = 0;
        } else if (word == u"endbfchar" || word == u"endbfrange") {
            section = Section::None;
        } else if (section == Section::Range && word == u"[") {
            inArray = true;
        } else if (section == Section::Range && word == u"]") {
            inArray = false;
            field = 0;
        } else if (section != Section::None && word.startsWith(u'<')) {
            const QByteArray hex = word.mid(1, word.size() - 2).toLatin1();
            if (section == Section::Char) {
                if (field == 1) {
                    const QString dst = fromHex(hex);
                    if (needsRestoring(dst))
                        replace(m, toHex(typed(dst)));
                }
                field = 1 - field;
            } else if (inArray) {
                const QString dst = fromHex(hex);
                if (needsRestoring(dst))
                    replace(m, toHex(typed(dst)));
            } else if (field == 0) {
                low = hex.toUInt(nullptr, 16);
                field = 1;
            } else if (field == 1) {
                high = hex.toUInt(nullptr, 16);
                field = 2;
            } else {
                // A destination that counts up over the range: spelled out
                // one by one when any of its characters needs mapping back.
                const QString first = fromHex(hex);
                QList<QString> dsts;
                bool any = false;
                for (uint code = low; code <= high && code >= low && !first.isEmpty(); ++code) {
                    QString dst = first;
                    dst.back() = QChar(char16_t(first.back().unicode() + (code - low)));
                    any = any || needsRestoring(dst);
                    dsts.append(dst);
                }
                if (any) {
                    QString array = QStringLiteral("[");
                    for (const QString &dst : dsts)
                        array += toHex(typed(dst)) + QLatin1Char(' ');
                    array += QLatin1Char(']');
                    replace(m, array);
                }
                field = 0;
            }
        }
    }
    if (!changed)
        return cmap;
    out += QStringView(text).mid(copied);
    return out.toLatin1();
}

void PDFTextLayer::restoreTypedText(QPDF &pdf, const PDFTypedText &typed, bool joinRuns)
{
    QMap<int, QList<const PDFTypedText::Word *>> wordsOfPage;
    for (const PDFTypedText::Word &word : typed.words())
        wordsOfPage[word.page].append(&word);
    std::set<QPDFObjGen> seen;
    PDFTextRuns::Fonts runFonts;
    int pageIndex = 0;
    size_t names = 0;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The page's content is read once: its words marked, then its runs joined.
        const auto words = wordsOfPage.constFind(pageIndex++);
        const bool hasWords = words != wordsOfPage.constEnd();
        if (hasWords || joinRuns) {
            PDFTextRuns::Tokens tokens = PDFTextRuns::read(page);
            const size_t marked = hasWords ? markActualText(pdf, page, *words, names, tokens, joinRuns) : 0;
            std::optional<std::string> contents;
            if (joinRuns)
                contents = PDFTextRuns::joinRuns(tokens, runFonts.ofPage(page));
            if (!contents && marked > 0)
                contents = tokens.content();
            if (contents)
                page.getObjectHandle().replaceKey("/Contents", compressedStream(pdf, *contents));
        }
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
        if (!fonts.isDictionary())
            continue;
        for (const std::string &name : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(name);
            QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : QPDFObjectHandle::newNull();
            if (!map.isStream() || !seen.insert(map.getObjGen()).second)
                continue;
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            const QByteArray cmap(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
            const QByteArray rewritten = withTypedText(cmap);
            if (rewritten != cmap)
                map.replaceStreamData(rewritten.toStdString(), QPDFObjectHandle::newNull(),
                                      QPDFObjectHandle::newNull());
        }
    }
}
