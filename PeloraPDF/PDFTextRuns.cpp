#include "PDFTextRuns.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Glyph places are kept to 1/64 point by Qt; what is closer than this is one place.
constexpr double samePlace = 1e-4;

// The advance widths of a font whose text is two-byte glyph codes (the
// Identity-H fonts Qt embeds), in thousandths of the font size.
struct FontWidths {
    double defaultWidth = 1000;
    std::map<unsigned, double> widths;

    double of(unsigned code) const
    {
        const auto it = widths.find(code);
        return it == widths.end() ? defaultWidth : it->second;
    }
};

std::optional<FontWidths> widthsOf(QPDFObjectHandle font)
{
    if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0") ||
        !font.getKey("/Encoding").isNameAndEquals("/Identity-H"))
        return std::nullopt;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1)
        return std::nullopt;
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (!cidFont.isDictionary())
        return std::nullopt;
    FontWidths found;
    if (QPDFObjectHandle dw = cidFont.getKey("/DW"); dw.isNumber())
        found.defaultWidth = dw.getNumericValue();
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (w.isNull())
        return found;
    if (!w.isArray())
        return std::nullopt;
    const int n = w.getArrayNItems();
    for (int i = 0; i < n;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        if (!first.isInteger() || first.getIntValue() < 0 || i + 1 >= n)
            return std::nullopt;
        const long long start = first.getIntValue();
        QPDFObjectHandle next = w.getArrayItem(i + 1);
        if (next.isArray()) {
            for (int k = 0; k < next.getArrayNItems(); ++k) {
                QPDFObjectHandle width = next.getArrayItem(k);
                if (!width.isNumber())
                    return std::nullopt;
                found.widths[unsigned(start + k)] = width.getNumericValue();
            }
            i += 2;
            continue;
        }
        if (i + 2 >= n || !next.isInteger() || !w.getArrayItem(i + 2).isNumber())
            return std::nullopt;
        const long long last = next.getIntValue();
        // Two-byte codes: a range beyond them is no range of this font.
        if (last < start || last > 0xFFFF)
            return std::nullopt;
        for (long long code = start; code <= last; ++code)
            found.widths[unsigned(code)] = w.getArrayItem(i + 2).getNumericValue();
        i += 3;
    }
    return found;
}

// A number as content streams want it: plain decimals, no exponent.
std::string number(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? std::string("0") : text.toStdString();
}

std::string hexCode(unsigned code)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(code >> 12) & 0xF], digits[(code >> 8) & 0xF], digits[(code >> 4) & 0xF], digits[code & 0xF]};
}

// One glyph shown: its font, the text matrix it is shown with and its code.
struct Glyph {
    std::string font;
    double size = 0;
    QTransform matrix;
    unsigned code = 0;
};

// A text object's content in order: glyphs, and the operators that begin and
// end marked content (kept as written).
struct Piece {
    std::optional<Glyph> glyph;
    std::string raw;
    // A glyph inside marked content.
    bool marked = false;
    // An operator that ends marked content.
    bool closes = false;
};

bool sameFrame(const Glyph &a, const Glyph &b)
{
    const QTransform &m = a.matrix;
    const QTransform &n = b.matrix;
    return a.font == b.font && a.size == b.size && std::abs(m.m11() - n.m11()) < 1e-9 &&
           std::abs(m.m12() - n.m12()) < 1e-9 && std::abs(m.m21() - n.m21()) < 1e-9 &&
           std::abs(m.m22() - n.m22()) < 1e-9;
}

// Where glyph b stands from glyph a in a's text space; both share a frame.
QPointF offset(const Glyph &a, const Glyph &b)
{
    const QTransform frame(a.matrix.m11(), a.matrix.m12(), a.matrix.m21(), a.matrix.m22(), 0, 0);
    bool invertible = false;
    const QTransform back = frame.inverted(&invertible);
    if (!invertible)
        return QPointF(0, 1); // off the line: never joined
    return back.map(QPointF(b.matrix.dx() - a.matrix.dx(), b.matrix.dy() - a.matrix.dy()));
}

class RunFilter : public QPDFObjectHandle::TokenFilter {
public:
    explicit RunFilter(const std::map<std::string, std::optional<FontWidths>> &fonts) : m_fonts(fonts) {}

    void handleToken(const QPDFTokenizer::Token &token) override { m_tokens.push_back(token); }

    void handleEOF() override
    {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (!isOperator(i, "BT")) {
                writeToken(m_tokens[i]);
                continue;
            }
            size_t end = i + 1;
            while (end < m_tokens.size() && !isOperator(end, "ET"))
                ++end;
            if (end == m_tokens.size()) {
                for (; i < m_tokens.size(); ++i)
                    writeToken(m_tokens[i]);
                break;
            }
            if (const std::optional<std::string> joined = rewrite(i, end)) {
                write(*joined);
                m_changed = true;
            } else {
                for (size_t k = i; k <= end; ++k)
                    writeToken(m_tokens[k]);
            }
            i = end;
        }
    }

    bool changed() const { return m_changed; }

private:
    bool isOperator(size_t i, const char *name) const
    {
        return m_tokens[i].getType() == QPDFTokenizer::tt_word && m_tokens[i].getValue() == name;
    }

    // The text object from token begin (BT) to end (ET) with its runs joined;
    // nothing when it holds what is not understood here, or nothing to join.
    std::optional<std::string> rewrite(size_t begin, size_t end) const
    {
        std::vector<Piece> pieces;
        std::vector<size_t> operands;
        std::string font;
        double size = 0;
        const FontWidths *widths = nullptr;
        QTransform textMatrix;
        QTransform lineMatrix;
        const auto numbers = [&](size_t count) {
            if (operands.size() != count)
                return false;
            return std::all_of(operands.begin(), operands.end(), [&](size_t k) {
                const QPDFTokenizer::token_type_e type = m_tokens[k].getType();
                return type == QPDFTokenizer::tt_integer || type == QPDFTokenizer::tt_real;
            });
        };
        const auto number = [&](size_t back) {
            return std::strtod(m_tokens[operands[operands.size() - back]].getValue().c_str(), nullptr);
        };
        size_t glyphs = 0;
        // Marked content open (begun in this object or before it).
        int depth = 0;
        for (size_t k = begin + 1; k < end; ++k) {
            const QPDFTokenizer::Token &token = m_tokens[k];
            const QPDFTokenizer::token_type_e type = token.getType();
            if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment)
                continue;
            if (type != QPDFTokenizer::tt_word) {
                operands.push_back(k);
                continue;
            }
            const std::string &op = token.getValue();
            if (op == "Tf") {
                if (operands.size() != 2 || m_tokens[operands[0]].getType() != QPDFTokenizer::tt_name)
                    return std::nullopt;
                const auto found = m_fonts.find(m_tokens[operands[0]].getValue());
                if (found == m_fonts.end() || !found->second)
                    return std::nullopt;
                const QPDFTokenizer::token_type_e sizeType = m_tokens[operands[1]].getType();
                if (sizeType != QPDFTokenizer::tt_integer && sizeType != QPDFTokenizer::tt_real)
                    return std::nullopt;
                font = found->first;
                widths = &*found->second;
                size = number(1);
                if (!std::isfinite(size) || size == 0)
                    return std::nullopt;
            } else if (op == "Tm" && numbers(6)) {
                textMatrix = lineMatrix = QTransform(number(6), number(5), number(4), number(3), number(2), number(1));
            } else if ((op == "Td" || op == "TD") && numbers(2)) {
                textMatrix = lineMatrix = QTransform::fromTranslate(number(2), number(1)) * lineMatrix;
            } else if (op == "Tj" && operands.size() == 1 &&
                       m_tokens[operands[0]].getType() == QPDFTokenizer::tt_string && widths) {
                const std::string &codes = m_tokens[operands[0]].getValue();
                if (codes.size() % 2 != 0)
                    return std::nullopt;
                for (size_t c = 0; c < codes.size(); c += 2) {
                    const unsigned code = (unsigned(uchar(codes[c])) << 8) | uchar(codes[c + 1]);
                    pieces.push_back(Piece{Glyph{font, size, textMatrix, code}, {}, depth > 0, false});
                    textMatrix = QTransform::fromTranslate(widths->of(code) * size / 1000, 0) * textMatrix;
                    ++glyphs;
                }
            } else if (op == "BDC" || op == "BMC" || op == "EMC") {
                std::string raw;
                for (size_t r = operands.empty() ? k : operands.front(); r <= k; ++r)
                    raw += m_tokens[r].getRawValue();
                depth += op == "EMC" ? -1 : 1;
                pieces.push_back(Piece{std::nullopt, raw + "\n", false, op == "EMC"});
            } else {
                return std::nullopt;
            }
            operands.clear();
        }
        if (!operands.empty() || glyphs < 2)
            return std::nullopt;
        inLineOrder(pieces);

        std::string out = "BT\n";
        std::string shownFont;
        double shownSize = 0;
        std::vector<const Glyph *> run;
        const auto flush = [&] {
            if (run.empty())
                return;
            const Glyph &first = *run.front();
            if (first.font != shownFont || first.size != shownSize) {
                out += first.font + " " + ::number(first.size) + " Tf\n";
                shownFont = first.font;
                shownSize = first.size;
            }
            const QTransform &m = first.matrix;
            out += ::number(m.m11()) + " " + ::number(m.m12()) + " " + ::number(m.m21()) + " " + ::number(m.m22()) +
                   " " + ::number(m.dx()) + " " + ::number(m.dy()) + " Tm\n";
            const FontWidths &w = *m_fonts.at(first.font);
            if (run.size() == 1) {
                out += "<" + hexCode(first.code) + "> Tj\n";
            } else {
                out += "[<";
                for (size_t g = 0; g < run.size(); ++g) {
                    out += hexCode(run[g]->code);
                    if (g + 1 == run.size())
                        break;
                    const double adjust =
                        w.of(run[g]->code) - offset(*run[g], *run[g + 1]).x() * 1000 / run[g]->size;
                    if (std::abs(adjust) > 1e-6)
                        out += "> " + ::number(adjust) + " <";
                }
                out += ">] TJ\n";
            }
            run.clear();
        };
        // PDFium takes the objects of a line in the order of their first
        // glyphs. A mark of a marked word may stand past the origin of the
        // glyph after the word; a run starting there would come before the
        // word's last glyphs, which would then give the word a second time.
        // Such a glyph is shown on its own, as Qt showed it.
        const Glyph &origin = *pieces.front().glyph;
        const auto along = [&origin](const Glyph &g) {
            return sameFrame(origin, g) ? std::optional<double>(offset(origin, g).x()) : std::nullopt;
        };
        std::optional<double> markedRight;
        bool afterMarked = false;
        for (const Piece &piece : pieces) {
            if (!piece.glyph) {
                flush();
                out += piece.raw;
                afterMarked = piece.closes;
                continue;
            }
            const Glyph &glyph = *piece.glyph;
            const std::optional<double> at = along(glyph);
            if (afterMarked && (!at || !markedRight || *at < *markedRight - samePlace)) {
                flush();
                run.push_back(&glyph);
                flush();
                afterMarked = false;
                continue;
            }
            afterMarked = false;
            if (!run.empty()) {
                const Glyph &last = *run.back();
                const QPointF step = sameFrame(last, glyph) ? offset(last, glyph) : QPointF(-1, 1);
                if (std::abs(step.y()) > samePlace || step.x() < -samePlace)
                    flush();
            }
            run.push_back(&glyph);
            if (piece.marked)
                markedRight = at && markedRight ? std::max(*markedRight, *at) : at;
        }
        flush();
        // Text state outlives the object: its last font is the one it set.
        if (!font.empty() && (font != shownFont || size != shownSize))
            out += font + " " + ::number(size) + " Tf\n";
        return out + "ET";
    }

    // A text object whose glyphs are shown from right to left, with no marked
    // content among them, is shown from left to right instead: readers take a
    // line's glyphs in that order and turn right-to-left words round.
    static void inLineOrder(std::vector<Piece> &pieces)
    {
        if (std::any_of(pieces.begin(), pieces.end(), [](const Piece &p) { return !p.glyph; }))
            return;
        const Glyph &first = *pieces.front().glyph;
        for (const Piece &p : pieces)
            if (!sameFrame(first, *p.glyph))
                return;
        if (offset(first, *pieces.back().glyph).x() >= -samePlace)
            return;
        std::stable_sort(pieces.begin(), pieces.end(), [&first](const Piece &a, const Piece &b) {
            return offset(first, *a.glyph).x() < offset(first, *b.glyph).x();
        });
    }

    const std::map<std::string, std::optional<FontWidths>> &m_fonts;
    std::vector<QPDFTokenizer::Token> m_tokens;
    bool m_changed = false;
};

} // namespace

void PDFTextRuns::joinRuns(QPDF &pdf, QPDFPageObjectHelper &page)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    if (!fonts.isDictionary())
        return;
    std::map<std::string, std::optional<FontWidths>> widths;
    for (const std::string &name : fonts.getKeys())
        widths[name] = widthsOf(fonts.getKey(name));
    RunFilter filter(widths);
    Pl_Buffer buffer("page with joined runs");
    page.filterContents(&filter, &buffer);
    buffer.finish();
    if (!filter.changed())
        return;
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    const std::string contents(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, contents));
}
