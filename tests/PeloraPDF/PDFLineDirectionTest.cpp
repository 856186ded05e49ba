// Each typed line of a text is a paragraph of its own and takes its direction
// from its own first strong character, wherever the PDF prints text: a phone
// number under a Hebrew street prints as typed, and a Hebrew or Arabic
// sentence ends with its full stop at its left end, where it is read.
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTextBlock.h"
#include "PDFTools.h"

#include <QChar>
#include <QFile>

#include <algorithm>
#include <functional>

namespace {

using PDFTools::Word;

// Which way a line of glyphs reads: right to left when it holds letters of
// a right-to-left script only, left to right otherwise.
bool readsRightToLeft(const QList<Word> &line)
{
    bool right = false;
    for (const Word &w : line)
        for (const QChar c : w.text) {
            if (!c.isLetter())
                continue;
            const QChar::Direction d = c.direction();
            if (d == QChar::DirR || d == QChar::DirAL)
                right = true;
            else
                return false;
        }
    return right;
}

// The words of region, read line by line as a person reads them: the glyphs
// of a line from left to right, or from right to left on a right-to-left
// line, a space where a gap parts two of them. The lines joined by spaces.
// A word's glyphs are listed from left to right.
QString readRegion(const QList<Word> &words, int page, const QRectF &region)
{
    QList<Word> inside;
    for (const Word &w : words)
        if (w.page == page && region.contains(w.box.center()))
            inside.append(w);
    std::sort(inside.begin(), inside.end(), [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
    QList<QList<Word>> lines;
    for (const Word &w : inside) {
        if (lines.isEmpty() || qAbs(lines.last().first().box.top() - w.box.top()) > 2)
            lines.append(QList<Word>());
        lines.last().append(w);
    }
    QStringList read;
    for (QList<Word> &line : lines) {
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        const bool backwards = readsRightToLeft(line);
        if (backwards)
            std::reverse(line.begin(), line.end());
        QString text;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const qreal gap = i == 0      ? 0
                              : backwards ? line[i - 1].box.left() - line[i].box.right()
                                          : line[i].box.left() - line[i - 1].box.right();
            if (gap > 2)
                text += QLatin1Char(' ');
            QString word = line[i].text;
            if (backwards && readsRightToLeft({line[i]}))
                std::reverse(word.begin(), word.end());
            text += word;
        }
        read.append(text);
    }
    return read.join(QLatin1Char(' '));
}

class PDFLineDirectionTest : public PDFTestBase {
public:
    // A form PDF of rows with the letterhead companyText.
    QString form(const QList<PDFModel> &rows, const std::optional<QString> &companyText = std::nullopt)
    {
        PDFCreator creator(rows, QStringLiteral("Form"), QStringLiteral("Lines"), PDFFont(), std::nullopt, std::nullopt,
                           std::nullopt, companyText);
        EXPECT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
        const QString path = pdfPath(QStringLiteral("Lines"), QStringLiteral("Form"));
        return path;
    }
    // The rows as flowing text, the guide's document.
    QString textDocument(const QList<PDFModel> &rows)
    {
        PDFCreator creator(rows, std::nullopt, QStringLiteral("Lines"), PDFFont(), std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt);
        creator.setDataList(rows);
        creator.setCurrentPage(0);
        const QString path = tempPath() + QStringLiteral("/text.pdf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(creator.prepareData());
        file.close();
        return path;
    }
};

// Every place the PDFs print typed text, each with texts whose lines take
// different directions, read back line by line from where the glyphs stand.
TEST_F(PDFLineDirectionTest, EachTypedLineReadsAsTypedInEveryPlaceTextIsPrinted)
{
    constexpr qreal belowHeaderBar = 240; // the table's rows start below it on page 1
    using Region = std::function<QRectF(const QList<Word> &)>;
    const auto fixed = [](const QRectF &rect) { return Region([rect](const QList<Word> &) { return rect; }); };
    const struct {
        const char *name;
        std::function<QString(PDFLineDirectionTest &, const QString &)> make;
        Region region;
    } places[] = {
        {"letterhead",
         [](PDFLineDirectionTest &t, const QString &text) {
             return t.form({PDFModel(QStringLiteral("Room"), QStringLiteral("Kitchen"))}, text);
         },
         // Above the heading.
         fixed(QRectF(PDFTableLayout::letterheadLeft - 2, PDFTableLayout::letterheadTop - 2,
                      PDFTableLayout::letterheadWidth + 4, PDFTableLayout::letterheadRoom + 4))},
        {"value cell",
         [](PDFLineDirectionTest &t, const QString &text) { return t.form({PDFModel(QStringLiteral("Room"), text)}); },
         fixed(QRectF(PDFTableLayout::bodyX - 2, belowHeaderBar, PDFTableLayout::cellWidth + 4, 400))},
        {"field cell",
         [](PDFLineDirectionTest &t, const QString &text) {
             return t.form({PDFModel(text, QStringLiteral("Kitchen"))});
         },
         fixed(QRectF(PDFTableLayout::titleX - 2, belowHeaderBar, PDFTableLayout::cellWidth + 4, 400))},
        {"text document answer",
         [](PDFLineDirectionTest &t, const QString &text) {
             return t.textDocument({PDFModel(QStringLiteral("Label"), text)});
         },
         // Below the label, above the page number.
         [](const QList<Word> &words) {
             const auto label = std::find_if(words.begin(), words.end(),
                                             [](const Word &w) { return w.text == QLatin1String("Label"); });
             const qreal top = label == words.end() ? 0 : label->box.bottom() + 1;
             return QRectF(0, top, PDFTableLayout::pageWidth, 700 - top);
         }},
    };
    const struct {
        const char *name;
        const char *typed;
    } texts[] = {
        {"the letterhead", "Acme\n1 Road\nרחוב הנמל\n+44 23 9200 1234 office@acme.example"},
        {"a street above a phone number", "רחוב הנמל\n+44 23 9200 1234 office@acme.example"},
        {"a Hebrew sentence", "זה משפט בעברית."},
        {"an Arabic sentence", "هذه جملة بالعربية."},
        {"right to left after left to right", "Harbour Road 1\nשלום עולם.\n(office) 12\nקומה 3"},
        {"a line break as typed on Windows", "רחוב הנמל\r\n+44 23 9200 1234"},
        // Drawn with the glyph of the other bracket.
        {"brackets in a right-to-left line", "שלום (עולם) 123"},
        // Each a word of its own, marked with its typed text.
        {"brackets standing apart in a right-to-left line", "שלום ( עולם ) 123"},
        {"a wrapped right-to-left line",
         "שלום עולם, זהו משפט ארוך מאוד שנכתב כדי לעבור לשורה הבאה בתא הטבלה של הטופס.\n+44 1"},
    };
    for (const auto &place : places) {
        for (const auto &text : texts) {
            SCOPED_TRACE(std::string(place.name) + ", " + text.name);
            const QString typed = QString::fromUtf8(text.typed);
            const QString path = place.make(*this, typed);
            const QList<Word> words = PDFTools::words(path);
            const QString read = readRegion(words, 1, place.region(words));
            EXPECT_EQ(read, typed.simplified());
        }
    }
}

// Each line break ends a paragraph and each paragraph has its own direction;
// the lines it wraps into share it, and the lines cover the whole text.
TEST(PDFTextBlockTest, EachTypedLineIsAParagraphWithItsOwnDirection)
{
    const QString text =
        QString::fromUtf8("Acme\r\nשלום עולם, זהו משפט ארוך מאוד שנכתב כדי לעבור לשורה הבאה\n\n+44 1\rx");
    const PDFTextBlock block(text, PDFTableLayout::cellFont(), 200);
    QList<std::pair<QString, bool>> paragraphs;
    int covered = 0;
    for (int i = 0; i < block.lineCount(); ++i) {
        EXPECT_EQ(block.lineStart(i), covered) << "line " << i;
        covered = block.lineEnd(i);
        const QString paragraph = text.mid(block.paragraphStart(i), block.paragraphEnd(i) - block.paragraphStart(i));
        if (paragraphs.isEmpty() || paragraphs.last().first != paragraph ||
            block.lineStart(i) == block.paragraphStart(i))
            paragraphs.append({paragraph, block.isRightToLeft(i)});
        else
            EXPECT_EQ(block.isRightToLeft(i), paragraphs.last().second) << "line " << i;
    }
    EXPECT_EQ(covered, text.size());
    const QList<std::pair<QString, bool>> expected = {
        {QStringLiteral("Acme"), false},
        {text.mid(6, text.indexOf(QLatin1Char('\n'), 6) - 6), true},
        {QString(), false},
        {QStringLiteral("+44 1"), false}, // no strong character: left to right, whatever came before
        {QStringLiteral("x"), false},
    };
    EXPECT_EQ(paragraphs, expected);
    EXPECT_GT(block.lineCount(), 6); // the Hebrew line wraps
}

} // namespace
