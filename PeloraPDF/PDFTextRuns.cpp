#include "PDFTextRuns.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Token = PDFTextRuns::Token;
using Font = PDFTextRuns::Font;

// Glyph places are kept to 1/64 point by Qt; what is closer than this is one place.
constexpr double samePlace = 1e-4;

// An advance (thousandths of the font size) a sixth of which, the gap PDFium
// needs for a space after such a glyph, is a fifth of the size: less than the
// space of the fonts Qt picks (a quarter of the size or more).
constexpr double wideGlyph = 1200;

// A text matrix: QTransform's m11 m12 m21 m22 dx dy, kept without its
// type bookkeeping (it is worked out for every glyph of a page).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This matrix moved by (x, y) in its own space, computed in the order
    // QTransform::fromTranslate(x, y) * m computes it.
    Matrix translated(double x, double y) const { return {a, b, c, d, x * a + y * c + e, x * b + y * d + f}; }
    Matrix advanced(double x) const { return {a, b, c, d, x * a + e, x * b + f}; }
};

// A number as content streams want it: plain decimals to six places, no
// exponent, no trailing zeros, rounded as QString::number(value, 'f', 6)
// rounds: to the nearest, halfway away from zero.
void appendNumber(std::string &out, double value)
{
    if (!(std::abs(value) < 1e6)) {
        QString text = QString::number(value, 'f', 6);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        out += text == QLatin1String("-0") ? std::string("0") : text.toStdString();
        return;
    }
    const double scaled = value * 1e6;
    const double whole = std::trunc(scaled);
    const double rest = std::abs(scaled - whole);
    auto magnitude = static_cast<unsigned long long>(std::abs(whole));
    if (std::abs(rest - 0.5) < 1e-3) {
        // Near halfway the product may have rounded across it: what it left
        // out, exactly, says which side the value stands on.
        const double leftOut = std::fma(value, 1e6, -scaled);
        const double beyond = rest - 0.5;
        if (beyond > 0 || (beyond == 0 && (scaled < 0 ? -leftOut : leftOut) >= 0))
            ++magnitude;
    } else if (rest > 0.5) {
        ++magnitude;
    }
    if (magnitude == 0) {
        out += '0';
        return;
    }
    char text[32];
    char *const end = text + sizeof text;
    char *at = end;
    unsigned long long fraction = magnitude % 1000000;
    magnitude /= 1000000;
    if (fraction != 0) {
        int places = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int k = 0; k < places; ++k) {
            *--at = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--at = '.';
    }
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = '-';
    out.append(at, size_t(end - at));
}

void appendMatrix(std::string &out, const Matrix &m)
{
    for (const double value : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        appendNumber(out, value);
        out += ' ';
    }
    out += "Tm\n";
}

void appendCode(std::string &out, unsigned code)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[] = {digits[(code >> 12) & 0xF], digits[(code >> 8) & 0xF], digits[(code >> 4) & 0xF],
                        digits[code & 0xF]};
    out.append(hex, 4);
}

std::optional<Font> fontOf(QPDFObjectHandle font)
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
    Font found;
    if (QPDFObjectHandle dw = cidFont.getKey("/DW"); dw.isNumber())
        found.defaultWidth = dw.getNumericValue();
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (w.isNull())
        return found;
    if (!w.isArray())
        return std::nullopt;
    // Two-byte codes: no width past them is ever looked up.
    constexpr long long lastCode = 0xFFFF;
    const auto set = [&found](long long code, double width) {
        if (code > lastCode)
            return;
        if (size_t(code) >= found.widths.size())
            found.widths.resize(size_t(code) + 1, std::numeric_limits<double>::quiet_NaN());
        found.widths[size_t(code)] = width;
    };
    std::vector<QPDFObjectHandle> items = w.getArrayAsVector();
    const size_t n = items.size();
    for (size_t i = 0; i < n;) {
        QPDFObjectHandle &first = items[i];
        if (!first.isInteger() || first.getIntValue() < 0 || i + 1 >= n)
            return std::nullopt;
        const long long start = first.getIntValue();
        QPDFObjectHandle &next = items[i + 1];
        if (next.isArray()) {
            std::vector<QPDFObjectHandle> widths = next.getArrayAsVector();
            for (size_t k = 0; k < widths.size(); ++k) {
                if (!widths[k].isNumber())
                    return std::nullopt;
                if (start <= lastCode)
                    set(start + (long long)k, widths[k].getNumericValue());
            }
            i += 2;
            continue;
        }
        if (i + 2 >= n || !next.isInteger() || !items[i + 2].isNumber())
            return std::nullopt;
        const long long last = next.getIntValue();
        // A range beyond two-byte codes is no range of this font.
        if (last < start || last > lastCode)
            return std::nullopt;
        const double width = items[i + 2].getNumericValue();
        for (long long code = start; code <= last; ++code)
            set(code, width);
        i += 3;
    }
    return found;
}

// One glyph shown: its font, the text matrix it is shown with and its code.
struct Glyph {
    const std::string *font = nullptr;
    const Font *metrics = nullptr;
    double size = 0;
    Matrix matrix;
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
    const Matrix &m = a.matrix;
    const Matrix &n = b.matrix;
    return a.font == b.font && a.size == b.size && std::abs(m.a - n.a) < 1e-9 && std::abs(m.b - n.b) < 1e-9 &&
           std::abs(m.c - n.c) < 1e-9 && std::abs(m.d - n.d) < 1e-9;
}

// Where glyph b stands from glyph a in a's text space; both share a frame.
QPointF offset(const Glyph &a, const Glyph &b)
{
    const Matrix &m = a.matrix;
    const double x = b.matrix.e - m.e;
    const double y = b.matrix.f - m.f;
    if (m.b == 0 && m.c == 0) {
        // A frame that only scales, inverted and applied as QTransform does.
        if (qFuzzyIsNull(m.a) || qFuzzyIsNull(m.d))
            return QPointF(0, 1); // off the line: never joined
        return QPointF((1. / m.a) * x, (1. / m.d) * y);
    }
    const QTransform frame(m.a, m.b, m.c, m.d, 0, 0);
    bool invertible = false;
    const QTransform back = frame.inverted(&invertible);
    if (!invertible)
        return QPointF(0, 1); // off the line: never joined
    return back.map(QPointF(x, y));
}

// A text object read: its pieces, and the font it leaves set.
struct TextObject {
    std::vector<Piece> pieces;
    size_t glyphs = 0;
    const std::string *font = nullptr;
    double size = 0;
};

class RunWriter {
public:
    RunWriter(const PDFTextRuns::Tokens &tokens, const std::map<std::string, const Font *> &fonts)
        : m_tokens(tokens), m_fonts(fonts)
    {
    }

    std::optional<std::string> write()
    {
        std::string out;
        out.reserve(contentSize());
        bool changed = false;
        // Tokens from here on are written as they stand, up to the next text
        // object that changes.
        size_t kept = 0;
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (!m_tokens[i].isWord("BT"))
                continue;
            size_t end = i + 1;
            while (end < m_tokens.size() && !isOperator(end, "ET"))
                ++end;
            if (end == m_tokens.size())
                break;
            std::optional<TextObject> object = read(i, end);
            std::optional<std::string> joined = object && object->glyphs >= 2 ? join(*object) : std::nullopt;
            if (joined) {
                out += written(kept, i);
                out += *joined;
                kept = end + 1;
                changed = true;
            }
            i = end;
        }
        if (!changed)
            return std::nullopt;
        out += written(kept, m_tokens.size());
        return out;
    }

private:
    size_t contentSize() const
    {
        const size_t size = m_tokens.content().size();
        return size + size / 4;
    }

    // The content of tokens from up to (not including) to, as it stands.
    std::string_view written(size_t from, size_t to) const
    {
        if (from >= to)
            return {};
        const std::string_view first = m_tokens[from].getRawValue();
        const std::string_view last = m_tokens[to - 1].getRawValue();
        return {first.data(), size_t(last.data() + last.size() - first.data())};
    }

    bool isOperator(size_t i, const char *name) const
    {
        return m_tokens[i].getType() == QPDFTokenizer::tt_word && m_tokens[i].getValue() == name;
    }

    double number(size_t k) const { return m_tokens[k].number(); }

    // The text object from token begin (BT) to end (ET); nothing when it
    // holds what is not understood here.
    std::optional<TextObject> read(size_t begin, size_t end) const
    {
        TextObject object;
        std::vector<size_t> operands;
        const std::string *font = nullptr;
        const Font *widths = nullptr;
        double size = 0;
        Matrix textMatrix;
        Matrix lineMatrix;
        const auto numbers = [&](size_t count) { return operands.size() == count && m_tokens.numbers(operands, count); };
        const auto operand = [&](size_t back) { return number(operands[operands.size() - back]); };
        // Marked content open (begun in this object or before it).
        int depth = 0;
        const bool understood = m_tokens.eachOperation(begin + 1, end, operands, [&](size_t k) {
            const std::string_view op = m_tokens[k].getValue();
            if (op == "Tf") {
                if (operands.size() != 2 || m_tokens[operands[0]].getType() != QPDFTokenizer::tt_name)
                    return false;
                const auto found = m_fonts.find(std::string(m_tokens[operands[0]].getValue()));
                if (found == m_fonts.end() || !found->second)
                    return false;
                const QPDFTokenizer::token_type_e sizeType = m_tokens[operands[1]].getType();
                if (sizeType != QPDFTokenizer::tt_integer && sizeType != QPDFTokenizer::tt_real)
                    return false;
                font = &found->first;
                widths = found->second;
                size = operand(1);
                if (!std::isfinite(size) || size == 0)
                    return false;
            } else if (op == "Tm" && numbers(6)) {
                textMatrix = lineMatrix = Matrix{operand(6), operand(5), operand(4), operand(3), operand(2), operand(1)};
            } else if ((op == "Td" || op == "TD") && numbers(2)) {
                textMatrix = lineMatrix = lineMatrix.translated(operand(2), operand(1));
            } else if (op == "Tj" && operands.size() == 1 &&
                       m_tokens[operands[0]].getType() == QPDFTokenizer::tt_string && widths) {
                const std::string codes = m_tokens[operands[0]].bytes();
                if (codes.size() % 2 != 0)
                    return false;
                for (size_t c = 0; c < codes.size(); c += 2) {
                    const unsigned code = (unsigned(uchar(codes[c])) << 8) | uchar(codes[c + 1]);
                    object.pieces.push_back(Piece{Glyph{font, widths, size, textMatrix, code}, {}, depth > 0, false});
                    textMatrix = textMatrix.advanced(widths->of(code) * size / 1000);
                    ++object.glyphs;
                }
            } else if (op == "BDC" || op == "BMC" || op == "EMC") {
                std::string raw;
                for (size_t r = operands.empty() ? k : operands.front(); r <= k; ++r)
                    raw += m_tokens[r].getRawValue();
                depth += op == "EMC" ? -1 : 1;
                object.pieces.push_back(Piece{std::nullopt, raw + "\n", false, op == "EMC"});
            } else {
                return false;
            }
            return true;
        });
        if (!understood || !operands.empty())
            return std::nullopt;
        object.font = font;
        object.size = size;
        return object;
    }

    // The text object with its runs joined; nothing when there is nothing to join.
    std::optional<std::string> join(TextObject &object) const
    {
        std::vector<Piece> &pieces = object.pieces;
        inLineOrder(pieces);

        std::string out = "BT\n";
        const std::string *shownFont = nullptr;
        double shownSize = 0;
        std::vector<const Glyph *> run;
        // Whether the run is the first in the marked content begun before it.
        bool opensSpan = false;
        const auto flush = [&] {
            if (run.empty())
                return;
            const Glyph &first = *run.front();
            if (first.font != shownFont || first.size != shownSize) {
                out += *first.font + " ";
                appendNumber(out, first.size);
                out += " Tf\n";
                shownFont = first.font;
                shownSize = first.size;
            }
            const Font &w = *first.metrics;
            // PDFium looks for the space after a marked word from where the
            // word's first operator ends, its last glyph's place and advance
            // (a glyph of no advance as wide as its ink), and sees a gap wider
            // than a sixth of a wide glyph's advance only. Ending in a mark or
            // in a glyph wider than six spaces (Tamil "ண்"), the word hid the
            // space after it: such a mark, or glyph and its marks, is shown
            // by an operator of its own.
            size_t end = run.size();
            if (opensSpan) {
                while (end > 0 && w.of(run[end - 1]->code) <= 0)
                    --end;
                if (end > 1 && w.of(run[end - 1]->code) >= wideGlyph)
                    --end;
                if (end == 0)
                    end = run.size();
            }
            opensSpan = false;
            const auto show = [&](size_t from, size_t to) {
                appendMatrix(out, run[from]->matrix);
                if (to - from == 1) {
                    out += '<';
                    appendCode(out, run[from]->code);
                    out += "> Tj\n";
                    return;
                }
                out += "[<";
                for (size_t g = from; g < to; ++g) {
                    appendCode(out, run[g]->code);
                    if (g + 1 == to)
                        break;
                    const double adjust =
                        w.of(run[g]->code) - offset(*run[g], *run[g + 1]).x() * 1000 / run[g]->size;
                    if (std::abs(adjust) > 1e-6) {
                        out += "> ";
                        appendNumber(out, adjust);
                        out += " <";
                    }
                }
                out += ">] TJ\n";
            };
            show(0, end);
            if (end < run.size())
                show(end, run.size());
            run.clear();
        };
        // PDFium takes the objects of a line in the order of their first
        // glyphs. A mark of a marked word may stand past the origin of the
        // glyph after the word; a run starting there would come before the
        // word's last glyphs, which would then give the word a second time.
        // Such a glyph is shown on its own, as Qt showed it.
        const Glyph &origin = *std::find_if(pieces.begin(), pieces.end(), [](const Piece &p) { return p.glyph; })->glyph;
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
                opensSpan = !piece.closes;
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
        if (object.font && (object.font != shownFont || object.size != shownSize)) {
            out += *object.font + " ";
            appendNumber(out, object.size);
            out += " Tf\n";
        }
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

    const PDFTextRuns::Tokens &m_tokens;
    const std::map<std::string, const Font *> &m_fonts;
};

} // namespace

double PDFTextRuns::Font::of(unsigned code) const
{
    if (code < widths.size() && !std::isnan(widths[code]))
        return widths[code];
    return defaultWidth;
}

std::map<std::string, const PDFTextRuns::Font *> PDFTextRuns::Fonts::ofPage(QPDFPageObjectHelper &page)
{
    std::map<std::string, const Font *> found;
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    if (!fonts.isDictionary())
        return found;
    for (const std::string &name : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(name);
        const QPDFObjGen id = font.getObjGen();
        if (!font.isIndirect()) {
            std::optional<Font> read = fontOf(font);
            if (read)
                m_direct.push_back(std::make_unique<Font>(std::move(*read)));
            found[name] = read ? m_direct.back().get() : nullptr;
            continue;
        }
        auto known = m_shared.find(id);
        if (known == m_shared.end())
            known = m_shared.emplace(id, fontOf(font)).first;
        found[name] = known->second ? &*known->second : nullptr;
    }
    return found;
}

bool PDFTextRuns::Tokens::numbers(const std::vector<size_t> &operands, size_t count) const
{
    return operands.size() >= count &&
           std::all_of(operands.end() - std::ptrdiff_t(count), operands.end(), [&](size_t k) {
               const QPDFTokenizer::token_type_e type = m_tokens[k].getType();
               return type == QPDFTokenizer::tt_integer || type == QPDFTokenizer::tt_real;
           });
}

double PDFTextRuns::Token::number() const
{
    std::string_view text = m_raw;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative))
        text.remove_prefix(1);
    // Up to 15 digits over a power of ten: both exact, so their quotient is
    // the nearest double, as strtod gives it.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    unsigned long long digits = 0;
    int count = 0;
    int decimals = -1;
    bool plain = !text.empty();
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && count < 15) {
            digits = digits * 10 + unsigned(c - '0');
            ++count;
            if (decimals >= 0)
                ++decimals;
        } else {
            plain = false;
            break;
        }
    }
    if (plain && count > 0) {
        const double value = decimals > 0 ? double(digits) / powers[decimals] : double(digits);
        return negative ? -value : value;
    }
    if (negative)
        text = m_raw.substr(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return 0;
    return negative ? -value : value;
}

std::string PDFTextRuns::Token::bytes() const
{
    std::string out;
    if (m_raw.size() < 2)
        return out;
    const std::string_view inside = m_raw.substr(1, m_raw.size() - 2);
    if (m_raw.front() == '<') {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        int high = -1;
        for (const char c : inside) {
            if (!(c >= '0' && c <= '9') && !((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
                continue;
            if (high < 0) {
                high = digit(c);
            } else {
                out += char(high << 4 | digit(c));
                high = -1;
            }
        }
        if (high >= 0)
            out += char(high << 4);
        return out;
    }
    for (size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        if (c == '\r') {
            // An end of line in a string reads as a line feed.
            out += '\n';
            if (i + 1 < inside.size() && inside[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '\\' || i + 1 == inside.size()) {
            out += c;
            continue;
        }
        const char e = inside[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '\r':
            if (i + 1 < inside.size() && inside[i + 1] == '\n')
                ++i;
            break;
        case '\n': break;
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int k = 0; k < 2 && i + 1 < inside.size() && inside[i + 1] >= '0' && inside[i + 1] <= '7'; ++k)
                    value = value * 8 + (inside[++i] - '0');
                out += char(value & 0xFF);
            } else {
                out += e;
            }
        }
    }
    return out;
}

namespace {

enum CharClass : unsigned char { regular, hexDigit, space, delimiter };

constexpr std::array<CharClass, 256> charClasses()
{
    std::array<CharClass, 256> classes{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        classes[c] = space;
    for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[c] = delimiter;
    for (const unsigned char c : "0123456789ABCDEFabcdef")
        if (c != 0)
            classes[c] = hexDigit;
    return classes;
}

constexpr std::array<CharClass, 256> classOf = charClasses();

bool isSpace(char c)
{
    return classOf[uchar(c)] == space;
}

bool isRegular(char c)
{
    return classOf[uchar(c)] <= hexDigit;
}

bool isHexDigit(char c)
{
    return classOf[uchar(c)] == hexDigit;
}

QPDFTokenizer::token_type_e kindOfRegular(std::string_view text)
{
    size_t i = text.front() == '+' || text.front() == '-' ? 1 : 0;
    size_t digits = 0;
    size_t points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.')
            ++points;
        else
            break;
    }
    if (i == text.size() && digits > 0 && points <= 1)
        return points == 0 ? QPDFTokenizer::tt_integer : QPDFTokenizer::tt_real;
    if (text == "true" || text == "false")
        return QPDFTokenizer::tt_bool;
    if (text == "null")
        return QPDFTokenizer::tt_null;
    return QPDFTokenizer::tt_word;
}

// The content's tokens, as views of it; false where the content holds what
// only a full reader takes (an inline image, a token left open, a name with
// # escapes, which reads as another name).
bool scan(std::string_view text, std::vector<PDFTextRuns::Token> &tokens)
{
    // Qt writes a token every two or three bytes.
    tokens.reserve(text.size() / 2);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        QPDFTokenizer::token_type_e type;
        size_t end = i + 1;
        if (isSpace(c)) {
            while (end < n && isSpace(text[end]))
                ++end;
            type = QPDFTokenizer::tt_space;
        } else if (isRegular(c)) {
            while (end < n && isRegular(text[end]))
                ++end;
            type = kindOfRegular(text.substr(i, end - i));
            if (type == QPDFTokenizer::tt_word && text.substr(i, end - i) == "BI")
                return false;
        } else if (c == '<' && end < n && text[end] == '<') {
            ++end;
            type = QPDFTokenizer::tt_dict_open;
        } else if (c == '>' && end < n && text[end] == '>') {
            ++end;
            type = QPDFTokenizer::tt_dict_close;
        } else if (c == '<') {
            while (end < n && (isHexDigit(text[end]) || isSpace(text[end])))
                ++end;
            if (end == n || text[end] != '>')
                return false;
            ++end;
            type = QPDFTokenizer::tt_string;
        } else if (c == '/') {
            while (end < n && isRegular(text[end])) {
                if (text[end] == '#')
                    return false;
                ++end;
            }
            type = QPDFTokenizer::tt_name;
        } else if (c == '(') {
            int depth = 1;
            for (; end < n && depth > 0; ++end) {
                if (text[end] == '\\')
                    ++end;
                else if (text[end] == '(')
                    ++depth;
                else if (text[end] == ')')
                    --depth;
            }
            if (depth > 0 || end > n)
                return false;
            type = QPDFTokenizer::tt_string;
        } else if (c == '%') {
            while (end < n && text[end] != '\n' && text[end] != '\r')
                ++end;
            type = QPDFTokenizer::tt_comment;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            type = c == '[' ? QPDFTokenizer::tt_array_open
                 : c == ']' ? QPDFTokenizer::tt_array_close
                 : c == '{' ? QPDFTokenizer::tt_brace_open
                            : QPDFTokenizer::tt_brace_close;
        } else {
            return false; // a lone ) or >
        }
        tokens.emplace_back(type, text.substr(i, end - i));
        i = end;
    }
    return true;
}

// The content read by qpdf's tokenizer, for what the scan above leaves.
std::vector<std::pair<QPDFTokenizer::token_type_e, size_t>> tokenized(const std::string &content)
{
    std::vector<std::pair<QPDFTokenizer::token_type_e, size_t>> ends;
    auto input = std::make_shared<BufferInputSource>("page content", content);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    tokenizer.includeIgnorable();
    const std::string context("page content");
    size_t at = 0;
    for (;;) {
        const QPDFTokenizer::Token token = tokenizer.readToken(input, context, true);
        if (token.getType() == QPDFTokenizer::tt_eof)
            break;
        at += token.getRawValue().size();
        ends.emplace_back(token.getType(), at);
        if (token.isWord("ID")) {
            // The character after ID, then the image's data up to EI.
            char ch = ' ';
            if (input->read(&ch, 1) == 1)
                ends.emplace_back(QPDFTokenizer::tt_space, ++at);
            tokenizer.expectInlineImage(input);
        }
    }
    return ends;
}

} // namespace

PDFTextRuns::Tokens PDFTextRuns::read(QPDFPageObjectHelper &page)
{
    Pl_Buffer buffer("page content");
    page.pipeContents(&buffer);
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    return read(std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()));
}

PDFTextRuns::Tokens PDFTextRuns::read(std::string content)
{
    Tokens tokens;
    *tokens.m_content = std::move(content);
    const std::string_view text = *tokens.m_content;
    if (scan(text, tokens.m_tokens))
        return tokens;
    tokens.m_tokens.clear();
    const std::vector<std::pair<QPDFTokenizer::token_type_e, size_t>> ends = tokenized(*tokens.m_content);
    tokens.m_tokens.reserve(ends.size() + 1);
    size_t from = 0;
    for (const auto &[type, end] : ends) {
        // Tokens cover the content: what qpdf's tokenizer leaves past the last is not read.
        if (end > text.size())
            break;
        tokens.m_tokens.emplace_back(type, text.substr(from, end - from));
        from = end;
    }
    if (from < text.size())
        tokens.m_tokens.emplace_back(QPDFTokenizer::tt_bad, text.substr(from));
    return tokens;
}

std::optional<std::string> PDFTextRuns::joinRuns(const Tokens &tokens, const std::map<std::string, const Font *> &fonts)
{
    return RunWriter(tokens, fonts).write();
}
