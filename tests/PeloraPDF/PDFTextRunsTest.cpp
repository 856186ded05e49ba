#include "PDFDocumentFile.h"
#include "PDFRendererContext.h"
#include "PDFTableLayout.h"
#include "PDFTextBlock.h"
#include "PDFTextLayer.h"
#include "PDFTextRuns.h"
#include "PDFTools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <utility>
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

// PDFium finds the space after a marked word from where the word's first
// operator ends, its last glyph's place and advance (a glyph of no advance as
// wide as its ink), and sees a gap wider than a sixth of a wide glyph's
// advance only: a word ending in a mark, or in a glyph wider than six spaces,
// hid the space after it. Such a mark, or glyph and its marks, is shown by an
// operator of its own. Elsewhere (a word ending in a glyph of common advance,
// a mark inside a run, a marked word's later runs, runs outside marked
// content) runs stay whole: a right-to-left word shown in pieces reads
// backwards.
TEST(PDFTextRuns, AMarkedWordEndingInAMarkOrAWideGlyphShowsItApart)
{
    PDFTextRuns::Font font;
    font.widths = {1000, 500, 500, 0, 0, 1800};
    const std::map<std::string, const PDFTextRuns::Font *> fonts{{"/F1", &font}};
    const std::string begin = "BT\n/F1 16 Tf 1 0 0 -1 0 0 Tm\n30 -262.859375 Td\n/Span <</ActualText (x)>> BDC\n";
    const std::string shown = "BT\n/Span <</ActualText (x)>> BDC\n/F1 16 Tf\n1 0 0 -1 30 262.859375 Tm\n";
    const struct {
        const char *name;
        std::string glyphs;
        std::string joined;
    } cases[] = {
        {"ending in a mark of no advance", "<0001> Tj\n8.015625 0 Td <0002> Tj\n8 0 Td <0003> Tj\nEMC\n",
         "[<0001> -0.976563 <0002>] TJ\n1 0 0 -1 46.015625 262.859375 Tm\n<0003> Tj\nEMC\n"},
        {"ending in a wide glyph", "<0001> Tj\n8 0 Td <0002> Tj\n8 0 Td <0005> Tj\nEMC\n",
         "[<00010002>] TJ\n1 0 0 -1 46 262.859375 Tm\n<0005> Tj\nEMC\n"},
        {"ending in a wide glyph and its marks", "<0001> Tj\n8 0 Td <0005> Tj\n<0003> Tj\n<0004> Tj\nEMC\n",
         "<0001> Tj\n1 0 0 -1 38 262.859375 Tm\n[<000500030004>] TJ\nEMC\n"},
        {"ending in a glyph of common advance", "<0001> Tj\n8 0 Td <0003> Tj\n<0002> Tj\nEMC\n",
         "[<000100030002>] TJ\nEMC\n"},
        {"of marks only", "<0003> Tj\n<0004> Tj\nEMC\n", "[<00030004>] TJ\nEMC\n"},
        {"with later runs, before unmarked glyphs",
         "<0001> Tj\n8 0 Td <0003> Tj\n<0002> Tj\n-8 0 Td <0001> Tj\n<0003> Tj\nEMC\n24 0 Td <0001> Tj\n<0004> Tj\n",
         "[<000100030002>] TJ\n1 0 0 -1 30 262.859375 Tm\n[<00010003>] TJ\nEMC\n1 0 0 -1 54 262.859375 Tm\n"
         "[<00010004>] TJ\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PDFTextRuns::joinRuns(PDFTextRuns::read(begin + c.glyphs + "ET"), fonts), shown + c.joined + "ET");
    }
}

// Joining a page's runs changes nothing that is drawn. Qt sets marks above or
// under the line (Arabic harakat, Hebrew points, Thai, Lao and Khmer signs, a
// decomposed Vietnamese accent) a step up or down from their letters: one
// operator shows its glyphs along one line only, so a run joined across such
// a step would set the marks on the line.
TEST(PDFTextRuns, EveryGlyphIsDrawnWhereQtSetItWhenTheRunsAreJoined)
{
    const QString texts[] = {
        QString::fromUtf8("مَرْحَبًا (شُكْرًا) مُدِير 7"),
        QString::fromUtf8("שָׁלוֹם מְדִינָה (בְּדִיקָה) 12"),
        QString::fromUtf8("ພາສາລາວ ທີ່ນີ້ ວັນທີ ນາມສະກຸນ"),
        QString::fromUtf8("ចំនួន ភាសាខ្មែរ"),
        QString::fromUtf8("ที่นี่. (นามสกุล) ผู้-จัดการ สวัสดี ครับ"),
        QString::fromUtf8("नमस्ते क्षेत्र लिपि"),
        QString::fromUtf8("Tiếng Việt").normalized(QString::NormalizationForm_D),
    };
    PDFRendererContext context(QSizeF(PDFTableLayout::pageWidth, PDFTableLayout::pageHeight));
    context.beginPage();
    qreal top = 40;
    for (const QString &text : texts) {
        const PDFTextBlock block(text, PDFTableLayout::cellFont(), PDFTableLayout::cellWidth);
        block.draw(context, 0, block.lineCount(), QPointF(PDFTableLayout::titleX, top));
        top += block.height() + 12;
    }
    const QByteArray drawn = context.finish();
    ASSERT_FALSE(drawn.isEmpty());
    QTemporaryDir dir;
    constexpr int pixelsAPoint = 4;
    QList<QImage> pages;
    QList<int> operators;
    for (const bool joined : {false, true}) {
        QString error;
        std::shared_ptr<PDFDocumentFile> document = PDFDocumentFile::fromBytes(drawn, QStringLiteral("runs"), &error);
        ASSERT_TRUE(document) << error.toStdString();
        PDFTextLayer::restoreTypedText(document->pdf(), context.typedText(), joined);
        const QString path = dir.filePath(joined ? QStringLiteral("joined.pdf") : QStringLiteral("as drawn.pdf"));
        ASSERT_TRUE(document->writeTo(path, &error)) << error.toStdString();
        pages.append(PDFTools::render(path, 1, 72 * pixelsAPoint));
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        PDFTools::run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), path, plain});
        const QByteArray content = PDFTools::readFile(plain);
        operators.append(int(content.count(" Tj\n") + content.count("] TJ\n")));
    }
    // The runs were joined: far fewer operators show the glyphs (in these
    // lines many marked words end in a mark shown on its own).
    EXPECT_LT(operators[1] * 3, operators[0] * 2) << operators[0] << " " << operators[1];
    ASSERT_EQ(pages[0].size(), pages[1].size());
    ASSERT_FALSE(pages[0].isNull());
    // Ink of either page with none of the other within a pixel (a quarter of
    // a point): glyphs may land a fraction of a pixel apart, their places
    // written to other roundings, and their edges shade otherwise.
    const auto dark = [](const QImage &page, int x, int y, int threshold) {
        return x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < threshold;
    };
    int moved = 0;
    // Nothing is drawn below the texts.
    for (int y = 0; y < std::min(pages[0].height(), int(top + 20) * pixelsAPoint); ++y)
        for (int x = 0; x < pages[0].width(); ++x)
            for (const auto &[one, other] : {std::pair{&pages[0], &pages[1]}, std::pair{&pages[1], &pages[0]}}) {
                if (!dark(*one, x, y, 100))
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = dark(*other, x + dx, y + dy, 160);
                moved += near ? 0 : 1;
            }
    EXPECT_EQ(moved, 0);
}
