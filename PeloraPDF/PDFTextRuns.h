#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPDFObjectHandle;
class QPDFPageObjectHelper;

// Qt shows every glyph with a text-showing operator of its own. A reader that
// takes a page's text object by object (PDFium, behind QtPdf) reads the
// direction of an object from its first and last glyph, and for an object of
// one glyph falls back on a guess for the whole page, made from how much of
// its width and of its height the text covers. A page of two columns with a
// gap between them and lines close under each other is taken for vertical
// text: each glyph comes out on a line of its own and no word is found.
//
// So the glyphs of one run (one font and size, one baseline, no marked
// content between them) are shown by one operator, each glyph where it was,
// from left to right as they stand on the line (the order other PDF makers
// write right-to-left text in). What is drawn does not change.
class PDFTextRuns {
public:
    // One token of a page's content: its kind and its text as written.
    class Token {
    public:
        Token(QPDFTokenizer::token_type_e type, std::string_view raw) : m_type(type), m_raw(raw) {}

        QPDFTokenizer::token_type_e getType() const { return m_type; }
        std::string_view getRawValue() const { return m_raw; }
        // The word, name or number as written.
        std::string_view getValue() const { return m_raw; }
        bool isWord(std::string_view word) const { return m_type == QPDFTokenizer::tt_word && m_raw == word; }
        // The value of a number token.
        double number() const;
        // The bytes of a string token.
        std::string bytes() const;

    private:
        QPDFTokenizer::token_type_e m_type;
        std::string_view m_raw;
    };

    // A page's content as tokens, spaces and comments included: written back
    // one after the other they give the content as it was. The tokens are
    // views of the content the list holds, each right after the one before.
    class Tokens {
    public:
        size_t size() const { return m_tokens.size(); }
        const Token &operator[](size_t i) const { return m_tokens[i]; }
        std::vector<Token>::const_iterator begin() const { return m_tokens.begin(); }
        std::vector<Token>::const_iterator end() const { return m_tokens.end(); }
        const std::string &content() const { return *m_content; }
        // Whether the last count of operands (token indexes) are numbers.
        bool numbers(const std::vector<size_t> &operands, size_t count) const;
        // The operations from token begin to end in order: operation(k) at
        // each operator token k, operands holding its operand tokens. The
        // walk stops when operation gives false, and gives false then.
        // Operands after the last operator are left in operands.
        template <class Operation>
        bool eachOperation(size_t begin, size_t end, std::vector<size_t> &operands, Operation operation) const
        {
            for (size_t k = begin; k < end; ++k) {
                const QPDFTokenizer::token_type_e type = m_tokens[k].getType();
                if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment)
                    continue;
                if (type != QPDFTokenizer::tt_word) {
                    operands.push_back(k);
                    continue;
                }
                if (!operation(k))
                    return false;
                operands.clear();
            }
            return true;
        }

    private:
        friend class PDFTextRuns;
        std::unique_ptr<std::string> m_content = std::make_unique<std::string>();
        std::vector<Token> m_tokens;
    };

    // What a font's runs are written with: the advance widths of its
    // two-byte glyph codes (the Identity-H fonts Qt embeds), in thousandths
    // of the font size.
    struct Font {
        double defaultWidth = 1000;
        // By code; a code past the end, or NaN, has the default width.
        std::vector<double> widths;

        double of(unsigned code) const;
    };

    // The fonts of a document's pages, each read once.
    class Fonts {
    public:
        // A page's fonts by resource name; none for a font whose runs cannot
        // be worked out.
        std::map<std::string, const Font *> ofPage(QPDFPageObjectHelper &page);

    private:
        std::map<QPDFObjGen, std::optional<Font>> m_shared;
        std::vector<std::unique_ptr<Font>> m_direct;
    };

    static Tokens read(QPDFPageObjectHelper &page);
    static Tokens read(std::string content);

    // The content with each run shown by one operator; nothing when no text
    // object changed. A text object not fully understood (an operator Qt does not
    // write, a font without widths) is left as it is.
    static std::optional<std::string> joinRuns(const Tokens &tokens, const std::map<std::string, const Font *> &fonts);
};
