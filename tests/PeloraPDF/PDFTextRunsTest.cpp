#include "PDFTextRuns.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string writtenBack(const PDFTextRuns::Tokens &tokens)
{
    std::string out;
    for (const PDFTextRuns::Token &token : tokens)
        out += token.getRawValue();
    return out;
}

const PDFTextRuns::Token *tokenWritten(const PDFTextRuns::Tokens &tokens, std::string_view raw)
{
    for (const PDFTextRuns::Token &token : tokens)
        if (token.getRawValue() == raw)
            return &token;
    return nullptr;
}

// Qt's two glyphs of one line, 1/64 point off where the first one's width
// would put the second: the gap is -0.9765625 thousandths of an em.
const std::string twoGlyphs = "BT\n/F1 16 Tf 1 0 0 -1 0 0 Tm\n30 -262.859375 Td <0001> Tj\n8.015625 0 Td <0002> Tj\nET";
const std::string twoGlyphsJoined = "BT\n/F1 16 Tf\n1 0 0 -1 30 262.859375 Tm\n[<0001> -0.976563 <0002>] TJ\nET";

} // namespace

// Each piece of content a page may hold reads as whole tokens of the right
// kind, and the tokens written one after the other give the content back.
TEST(PDFTextRuns, ContentReadsAsWholeTokensAndBackAsWritten)
{
    const struct {
        const char *name;
        std::string content;
        std::string raw; // a token the content must hold whole
        QPDFTokenizer::token_type_e type;
        std::string bytes; // of a string token
        double number;     // of a number token
    } cases[] = {
        {"string with escaped and nested brackets", "BT (\\)x\\((n)) Tj ET", "(\\)x\\((n))",
         QPDFTokenizer::tt_string, ")x((n)", 0},
        {"string with octal and line escapes", "(\\101\\n\\\\x) Tj", "(\\101\\n\\\\x)", QPDFTokenizer::tt_string,
         "A\n\\x", 0},
        {"hex string with spaces and an odd digit", "<00 0 1F 4> Tj", "<00 0 1F 4>", QPDFTokenizer::tt_string,
         std::string("\x00\x01\xF4", 3), 0},
        {"number with a sign and no leading digit", "-.5 0 Td", "-.5", QPDFTokenizer::tt_real, "", -0.5},
        {"number with a plus sign", "+12 0 Td", "+12", QPDFTokenizer::tt_integer, "", 12},
        {"number with a trailing point", "3. 0 Td", "3.", QPDFTokenizer::tt_real, "", 3},
        {"number of many digits", "0.1234567890123456789 0 Td", "0.1234567890123456789", QPDFTokenizer::tt_real, "",
         0.1234567890123456789},
        {"comment up to the end of its line", "q % a note (not a string\nQ", "% a note (not a string",
         QPDFTokenizer::tt_comment, "", 0},
        {"marked content with a dictionary", "/Span << /ActualText (x) >> BDC EMC", "<<", QPDFTokenizer::tt_dict_open,
         "", 0},
        {"name with an escape", "/F#31 12 Tf", "12", QPDFTokenizer::tt_integer, "", 12},
        {"inline image whose data holds what looks like operators",
         std::string("q BI /W 2 /H 1 /BPC 8 /CS /G ID \x00) BT\xff EI Q BT ET", 49), "ET", QPDFTokenizer::tt_word, "",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PDFTextRuns::Tokens tokens = PDFTextRuns::read(c.content);
        EXPECT_EQ(writtenBack(tokens), c.content);
        const PDFTextRuns::Token *token = tokenWritten(tokens, c.raw);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->getType(), c.type);
        if (c.type == QPDFTokenizer::tt_string) {
            EXPECT_EQ(token->bytes(), c.bytes);
        }
        if (c.type == QPDFTokenizer::tt_integer || c.type == QPDFTokenizer::tt_real) {
            EXPECT_EQ(token->number(), c.number);
        }
    }
    // The image's data is one token: nothing in it is taken for text.
    const PDFTextRuns::Tokens image = PDFTextRuns::read(std::string("BI /W 2 ID \x00) BT\xff EI", 20));
    int texts = 0;
    for (const PDFTextRuns::Token &token : image)
        texts += token.isWord("BT") ? 1 : 0;
    EXPECT_EQ(texts, 0);
}

// A run is shown by one operator, each glyph where it was (its gap written to
// six places, halfway away from zero, as the painter's numbers are); what
// lies around the text object stays as written; an object holding what Qt
// does not write is left alone.
TEST(PDFTextRuns, RunsAreJoinedAndTheRestIsKept)
{
    PDFTextRuns::Font font;
    font.widths = {1000, 500, 500};
    const std::map<std::string, const PDFTextRuns::Font *> fonts{{"/F1", &font}};
    const std::string image("q BI /W 2 /H 1 /BPC 8 /CS /G ID \x00) BT\xff EI Q\n", 44);
    const struct {
        const char *name;
        std::string content;
        std::optional<std::string> joined;
    } cases[] = {
        {"two glyphs", twoGlyphs, twoGlyphsJoined},
        {"after an inline image, before a comment", image + twoGlyphs + "\n% end\n",
         image + twoGlyphsJoined + "\n% end\n"},
        {"a character spacing Qt does not write",
         "BT\n/F1 16 Tf 1 0 0 -1 0 0 Tm 2 Tc\n30 -262.859375 Td <0001> Tj\n8.015625 0 Td <0002> Tj\nET", std::nullopt},
        {"a font without widths", "BT\n/F2 16 Tf 1 0 0 -1 0 0 Tm\n30 -262.859375 Td <0001> Tj\n8 0 Td <0002> Tj\nET",
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PDFTextRuns::joinRuns(PDFTextRuns::read(c.content), fonts), c.joined);
    }
}
