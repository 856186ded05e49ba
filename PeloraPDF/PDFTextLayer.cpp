#include "PDFTextLayer.h"

#include "PDFTypedText.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTransform>

#include <algorithm>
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

bool hasPresentationForm(const QString &text)
{
    for (const QChar c : text)
        if (isPresentationForm(c.unicode()))
            return true;
    return false;
}

QString typed(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += isPresentationForm(c.unicode()) ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
    return out;
}

// Glyphs drawn where a noted glyph was drawn are the same glyph: positions
// are kept to 1/64 point on both sides, the painter's offsets to less.
constexpr qreal samePlace = 0.05;

// One glyph shown on a page: a string shown with Tj outside any marked
// content, at its origin.
struct ShownGlyph {
    QPointF origin; // default user space
    size_t operand; // token of the string shown
    size_t shown;   // token of the Tj
    int textObject; // which BT ... ET it is in
};

// Reads a page's content tokens, finds the glyphs of the noted words by
// where they stand and wraps each word's glyphs in an /ActualText span.
class ActualTextFilter : public QPDFObjectHandle::TokenFilter {
public:
    ActualTextFilter(const QList<const PDFTypedText::Word *> &words, const QTransform &pageToUser)
        : m_words(words), m_pageToUser(pageToUser)
    {
    }

    void handleToken(const QPDFTokenizer::Token &token) override { m_tokens.push_back(token); }

    void handleEOF() override
    {
        const std::vector<ShownGlyph> glyphs = shownGlyphs();
        std::map<size_t, std::string> before;
        std::map<size_t, std::string> after;
        markWords(glyphs, before, after);
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (const auto it = before.find(i); it != before.end())
                write(it->second);
            writeToken(m_tokens[i]);
            if (const auto it = after.find(i); it != after.end())
                write(it->second);
        }
    }

    int marked() const { return m_marked; }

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
            return std::strtod(m_tokens[operands[operands.size() - back]].getValue().c_str(), nullptr);
        };
        const auto numbers = [&](size_t count) {
            if (operands.size() < count)
                return false;
            for (size_t i = operands.size() - count; i < operands.size(); ++i) {
                const QPDFTokenizer::token_type_e type = m_tokens[operands[i]].getType();
                if (type != QPDFTokenizer::tt_integer && type != QPDFTokenizer::tt_real)
                    return false;
            }
            return true;
        };
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const QPDFTokenizer::Token &token = m_tokens[i];
            const QPDFTokenizer::token_type_e type = token.getType();
            if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment)
                continue;
            if (type != QPDFTokenizer::tt_word) {
                operands.push_back(i);
                continue;
            }
            const std::string &op = token.getValue();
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
                glyphs.push_back(ShownGlyph{(textMatrix * ctm).map(QPointF(0, 0)), operands.back(), i, textObject});
            }
            operands.clear();
        }
        return glyphs;
    }

    void markWords(const std::vector<ShownGlyph> &glyphs, std::map<size_t, std::string> &before,
                   std::map<size_t, std::string> &after)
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
        std::vector<bool> taken(glyphs.size(), false);

        for (const PDFTypedText::Word *word : m_words) {
            std::vector<size_t> found;
            for (const QPointF &drawn : word->glyphs) {
                const QPointF at = m_pageToUser.map(drawn);
                const auto [px, py] = place(at);
                std::optional<size_t> match;
                for (int dx = -1; dx <= 1 && !match; ++dx)
                    for (int dy = -1; dy <= 1 && !match; ++dy)
                        for (const size_t g : byPlace.value({px + dx, py + dy})) {
                            const QPointF d = glyphs[g].origin - at;
                            const bool fresh = !taken[g] && std::find(found.begin(), found.end(), g) == found.end();
                            if (fresh && std::abs(d.x()) <= samePlace && std::abs(d.y()) <= samePlace) {
                                match = g;
                                break;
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
            for (const size_t g : found)
                taken[g] = true;
            // Its glyphs in runs that follow one another within one text
            // object; the first run stands for the word, the others for nothing.
            bool first = true;
            for (size_t i = 0; i < found.size();) {
                size_t j = i + 1;
                while (j < found.size() && found[j] == found[j - 1] + 1 &&
                       glyphs[found[j]].textObject == glyphs[found[i]].textObject)
                    ++j;
                before[glyphs[found[i]].operand] += spanStart(first ? word->text : QString());
                after[glyphs[found[j - 1]].shown] += "\nEMC\n";
                first = false;
                i = j;
            }
            ++m_marked;
        }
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
    std::vector<QPDFTokenizer::Token> m_tokens;
    int m_marked = 0;
};

// Marks the noted words of one page; the page is left as it was when none is found.
void markActualText(QPDF &pdf, QPDFPageObjectHelper &page, const QList<const PDFTypedText::Word *> &words)
{
    // Noted places are points from the page's top left; the page's own space
    // has its origin at the lower left of the media box.
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    const QTransform pageToUser(1, 0, 0, -1, box.llx, box.ury);
    ActualTextFilter filter(words, pageToUser);
    Pl_Buffer buffer("page with actual text");
    page.filterContents(&filter, &buffer);
    buffer.finish();
    if (filter.marked() == 0)
        return;
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    const std::string contents(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, contents));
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
                    if (hasPresentationForm(dst))
                        replace(m, toHex(typed(dst)));
                }
                field = 1 - field;
            } else if (inArray) {
                const QString dst = fromHex(hex);
                if (hasPresentationForm(dst))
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
                    any = any || hasPresentationForm(dst);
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

void PDFTextLayer::restoreTypedText(QPDF &pdf, const PDFTypedText &typed)
{
    QMap<int, QList<const PDFTypedText::Word *>> wordsOfPage;
    for (const PDFTypedText::Word &word : typed.words())
        wordsOfPage[word.page].append(&word);
    std::set<QPDFObjGen> seen;
    int pageIndex = 0;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        if (const auto words = wordsOfPage.constFind(pageIndex++); words != wordsOfPage.constEnd())
            markActualText(pdf, page, *words);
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
