// The rows as flowing text: info, styles, carried-over answers and page numbers.
#include "PDFCreator.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QFontMetricsF>

#include <algorithm>

namespace {

using PDFTools::Word;

// Builds a creator for folder "Site" with no images or company text. write() stores the bytes from
// prepareData() in the temporary folder and has qpdf check them before poppler reads them.
class PDFTextDocumentTest : public PDFTestBase {
protected:
    std::unique_ptr<PDFCreator> make(const QList<PDFModel> &list, PDFFont font = PDFFont())
    {
        return std::make_unique<PDFCreator>(list, QStringLiteral("Form"), QStringLiteral("Site"), font, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt);
    }
    QString write(const QByteArray &bytes)
    {
        const QString path = tempPath() + QStringLiteral("/text.pdf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        return path;
    }
    // page 0 matches any page. The first match in the word list is returned.
    static const Word *find(const QList<Word> &words, const QString &text, int page = 0)
    {
        for (const Word &w : words)
            if (w.text == text && (page == 0 || w.page == page))
                return &w;
        return nullptr;
    }
    // The page number stands on the 36-point bottom margin of the form PDFs.
    static qreal pageNumberTop() { return 792 - 36 - QFontMetricsF(PDFCreator::pageNumberStyle().font).height(); }
    static QStringList numbered(const QString &prefix, int count)
    {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list.append(QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
        return list;
    }
};

TEST_F(PDFTextDocumentTest, AFreshDocumentHasItsInfoHeadingLabelsAndPageOne)
{
    auto creator = make({PDFModel("Name", "Ann"), PDFModel("City", "Oslo")});
    // With page 0 set, the text document starts as page 1 and uses the first page's layout.
    // Afterwards currentPage() reports the last page written.
    creator->setCurrentPage(0);
    const QString path = write(creator->prepareData());
    EXPECT_EQ(creator->currentPage(), 1);
    const auto info = PDFTools::info(path);
    EXPECT_EQ(info.value("Pages"), "1");
    EXPECT_EQ(info.value("Creator"), "Pelora Forms");
    EXPECT_EQ(info.value("Author"), "Pelora Forms");
    EXPECT_EQ(info.value("Title"), "Pelora Forms PDF");
    EXPECT_EQ(info.value("Page size"), "612 x 792 pts (letter)");

    const QList<Word> words = PDFTools::words(path);
    const Word *heading = find(words, "Site");
    const Word *name = find(words, "Name");
    const Word *ann = find(words, "Ann");
    const Word *city = find(words, "City");
    const Word *page = find(words, "Page");
    const Word *one = find(words, "1");
    ASSERT_TRUE(heading && name && ann && city && page && one);
    EXPECT_NEAR(heading->box.center().x(), 306, 2);
    // A heading at 125 on the first page; the next test expects 60 when the text goes on from
    // earlier pages.
    EXPECT_NEAR(heading->box.top(), 125, 3); // page 1's frame starts 125 below the top
    EXPECT_NEAR(name->box.left(), 10, 1.5);
    EXPECT_GT(ann->box.top(), name->box.bottom() - 1);
    EXPECT_GT(city->box.top(), ann->box.bottom() + 15); // two line breaks after an answer
    // The midpoint of "Page" and "1" falls on 306, half the 612-point width.
    EXPECT_NEAR((page->box.left() + one->box.right()) * 0.5, 306, 2);
    EXPECT_NEAR(page->box.top(), pageNumberTop(), 3);
    // Nothing below the margin, where a printer may not reach.
    EXPECT_LE(page->box.bottom(), 792 - 36 + 0.5);
    EXPECT_LE(one->box.bottom(), 792 - 36 + 0.5);
}

TEST_F(PDFTextDocumentTest, PagesCountOnFromTheTablePages)
{
    // With no setCurrentPage call the creator reports page 1 here. The text document is then
    // numbered 2 and uses the later pages' heading top of 60.
    auto creator = make({PDFModel("Name", "Ann")});
    ASSERT_EQ(creator->currentPage(), 1);
    const QString path = write(creator->prepareData());
    EXPECT_EQ(creator->currentPage(), 2);
    const QList<Word> words = PDFTools::words(path);
    ASSERT_TRUE(find(words, "2"));
    EXPECT_FALSE(find(words, "1"));
    const Word *heading = find(words, "Site");
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->box.top(), 60, 3);
}

TEST_F(PDFTextDocumentTest, ALongAnswerContinuesOnTheNextPagesWithoutItsLabel)
{
    // 700 distinct words, so any dropped, repeated or reordered word shows in the comparison of
    // the whole sequence.
    const QStringList story = numbered(QStringLiteral("W"), 700);
    auto creator = make({PDFModel("Intro", "Short"), PDFModel("Story", story.join(' ')), PDFModel("End", "Last")});
    creator->setCurrentPage(0);
    const QString path = write(creator->prepareData());
    const int pages = PDFTools::pageCount(path);
    ASSERT_GE(pages, 3);
    EXPECT_EQ(creator->currentPage(), pages);

    const QList<Word> words = PDFTools::words(path);
    // Pages end between lines: every word whole, in order, once.
    QStringList seen;
    int labels = 0;
    for (const Word &w : words) {
        // A word counts as a page number when it is "Page" or equals its own page's number. No
        // W-word can match.
        const bool number = w.text == "Page" || w.text == QString::number(w.page);
        if (w.text == "Story")
            ++labels;
        else if (!number && w.text != "Site" && w.text != "Intro" && w.text != "Short" && w.text != "End" &&
                 w.text != "Last")
            seen += w.text;
        if (!number) {
            EXPECT_LT(w.box.bottom(), pageNumberTop() + 1) << w.text.toStdString() << " on page " << w.page;
            EXPECT_GE(w.box.top(), 0) << w.text.toStdString();
        }
    }
    EXPECT_EQ(seen, story); // nothing dropped, nothing repeated, nothing cut
    EXPECT_EQ(labels, 1);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PDFTools::pageText(words, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
        // Continued pages start with the answer, not with its label.
        if (page > 1) {
            EXPECT_FALSE(text.startsWith("Story")) << page;
        }
    }
    EXPECT_TRUE(find(words, "Last"));
}

TEST_F(PDFTextDocumentTest, PagesAreFilledAndALabelNeverEndsOne)
{
    // Twelve rows of a label, an answer and a blank line: more than a page.
    // The first answer's second line leaves room on page 1 for the tenth
    // label but not for its answer.
    QList<PDFModel> list = rows(12);
    // The second line makes the first answer two lines tall; the comment above explains the room
    // this leaves.
    list[0].body = QStringLiteral("Answer 0\nsecond line");
    auto creator = make(list);
    creator->setCurrentPage(0);
    const QString path = write(creator->prepareData());
    const QList<Word> words = PDFTools::words(path);
    QStringList seen, expected;
    for (const PDFModel &row : list)
        expected << row.title.split(QRegularExpression(QStringLiteral("\\s+")))
                 << row.body.split(QRegularExpression(QStringLiteral("\\s+")));
    QMap<int, qreal> lowest;
    int labelPage = 0;
    for (const Word &w : words) {
        // Rows print answers such as "Answer 1", whose "1" equals page 1's number. Only such a
        // word below y 700 is taken for the page number.
        const bool pageNumber = w.text == "Page" || (w.text == QString::number(w.page) && w.box.top() > 700);
        if (pageNumber || w.text == "Site")
            continue;
        seen += w.text;
        // Each label on the page of its answer.
        if (w.text == "Field")
            labelPage = w.page;
        if (w.text == "Answer") {
            EXPECT_EQ(w.page, labelPage) << "a label and its answer apart at word " << seen.size();
        }
        lowest[w.page] = std::max(lowest[w.page], w.box.bottom());
        EXPECT_LT(w.box.bottom(), pageNumberTop() + 1) << w.text.toStdString() << " on page " << w.page;
    }
    EXPECT_EQ(seen, expected);
    const int pages = PDFTools::pageCount(path);
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(creator->currentPage(), pages);
    // Page 1 ends no further above its foot than a row and the blank lines
    // after an answer take.
    const qreal line = QFontMetricsF(creator->answerStyle().font).height();
    EXPECT_GT(lowest.value(1), pageNumberTop() - 5 * line);
}

// Answers of several paragraphs (one per line of the answer) over three
// pages: a paragraph that does not fit below the last goes whole to the
// next page, so every paragraph is read on one page.
TEST_F(PDFTextDocumentTest, APageEndsBetweenParagraphs)
{
    QList<PDFModel> list;
    QList<QStringList> paragraphs;
    // Eight rows of three 30-word paragraphs, joined by newlines. Words such as r1p2w30 are
    // unique, so pageOf holds exactly one page per word.
    for (int row = 1; row <= 8; ++row) {
        QStringList answer;
        for (int p = 1; p <= 3; ++p) {
            QStringList words;
            for (int w = 1; w <= 30; ++w)
                words.append(QStringLiteral("r%1p%2w%3").arg(row).arg(p).arg(w));
            paragraphs.append(words);
            answer.append(words.join(' '));
        }
        list.append(PDFModel(QStringLiteral("Label%1").arg(row), answer.join('\n')));
    }
    auto creator = make(list);
    creator->setCurrentPage(0);
    const QString path = write(creator->prepareData());
    ASSERT_GE(PDFTools::pageCount(path), 3);
    QMap<QString, int> pageOf;
    for (const Word &w : PDFTools::words(path))
        pageOf.insert(w.text, w.page);
    // A paragraph whose first and last words share a page was not split.
    for (const QStringList &paragraph : paragraphs) {
        ASSERT_TRUE(pageOf.contains(paragraph.first()) && pageOf.contains(paragraph.last()))
            << paragraph.first().toStdString();
        EXPECT_EQ(pageOf.value(paragraph.first()), pageOf.value(paragraph.last()))
            << "the paragraph of " << paragraph.first().toStdString() << " is split between two pages";
    }
}

TEST_F(PDFTextDocumentTest, EachTextSizeIsDrawnAndMeasuredAtItsOwnSize)
{
    const QStringList answer = numbered(QStringLiteral("S"), 600);
    const struct {
        PDFFont font;
        qreal labelHeight;
        int pages;
    } cases[] = {{PDFFont(PDFFont::small), 12 * 1.164, 1}, {PDFFont(PDFFont::large), 18 * 1.164, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font.name().toStdString());
        auto creator = make({PDFModel("Label", answer.join(' '))}, c.font);
        creator->setCurrentPage(0);
        const QString path = write(creator->prepareData());
        const QList<Word> words = PDFTools::words(path);
        const Word *label = find(words, "Label");
        ASSERT_TRUE(label);
        EXPECT_NEAR(label->box.height(), c.labelHeight, 1.5);
        EXPECT_EQ(PDFTools::pageCount(path), c.pages);
        // A page that goes on to the next is full to its foot.
        if (c.pages > 1) {
            qreal lowest = 0;
            for (const Word &w : words)
                if (w.page == 1 && w.text.startsWith('S') && w.text.size() == 4)
                    lowest = std::max(lowest, w.box.bottom());
            EXPECT_GT(lowest, pageNumberTop() - 2 * QFontMetricsF(creator->answerStyle().font).height());
        }
    }
}

TEST_F(PDFTextDocumentTest, PlayaroundSplitsByMeasuredHeight)
{
    auto creator = make({});
    int remaining = 500;
    // Even with nothing to place, 20 is taken from the room: 500 becomes 480.
    auto [emptyPart, emptyRest] = creator->playaround(QString(), remaining);
    EXPECT_TRUE(emptyPart.isEmpty());
    EXPECT_TRUE(emptyRest.isEmpty());
    EXPECT_EQ(remaining, 480);

    // The limit is the room less 40. At 40 nothing fits, so all the text is carried over and 20 is
    // still taken, leaving 20.
    remaining = 40; // no room: everything is carried over
    auto [nothing, all] = creator->playaround(QStringLiteral("Some answer"), remaining);
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_EQ(all, QStringLiteral("Some answer"));
    EXPECT_EQ(remaining, 20);

    // The part and rest must concatenate back to the text exactly, and the text ends in a
    // combining accent and a character outside the Basic Multilingual Plane.
    const QString text = QStringLiteral("word ").repeated(600) + QStringLiteral("e\u0301\U0001D400");
    remaining = 300;
    auto [part, rest] = creator->playaround(text, remaining);
    EXPECT_FALSE(rest.isEmpty());
    EXPECT_EQ(part.string() + rest, text);
    const int height = int(std::ceil(part.measuredHeight(596)));
    EXPECT_GE(height, 300 - 40);
    // The part's ceiled height at width 596 reaches the limit, and the room drops by 20 plus that
    // height. For example, with 300 the limit is 260, and a part 262 high leaves 300 - 20 - 262 =
    // 18.
    EXPECT_EQ(remaining, 300 - 20 - height);
    // One character less would have stayed below the limit.
    EXPECT_LT(std::ceil(PDFAttributedText(part.string().chopped(1), PDFCreator::measuringStyle()).measuredHeight(596)),
              300 - 40);
}

TEST_F(PDFTextDocumentTest, NoRowsGiveADocumentWithoutPages)
{
    auto creator = make({});
    creator->setCurrentPage(0);
    const QString path = write(creator->prepareData());
    // poppler will not open a document without pages; qpdf reads it.
    const PDFTools::Result pages = PDFTools::run("qpdf", {"--show-npages", path});
    // An empty row list gives zero pages and leaves the page count at 0.
    EXPECT_EQ(pages.out.trimmed(), "0");
    EXPECT_EQ(creator->currentPage(), 0);
}

TEST_F(PDFTextDocumentTest, CheckPageBreakLooksAtTheNextRowOnly)
{
    auto creator = make({PDFModel("A", "1"), PDFModel("B", QStringLiteral("long ").repeated(2000)), PDFModel("C", "3"),
                         PDFModel("D", "4")});
    // Row 1 ("B") holds 2000 words. Only index 0 answers true, and indices 1 and 2 answer false,
    // as does index 0 of a creator with no rows.
    EXPECT_TRUE(creator->checkPageBreak(PDFAttributedText(), 0));
    EXPECT_FALSE(creator->checkPageBreak(PDFAttributedText(), 1));
    EXPECT_FALSE(creator->checkPageBreak(PDFAttributedText(), 2)); // no row after the next-to-last
    auto empty = make({});
    EXPECT_FALSE(empty->checkPageBreak(PDFAttributedText(), 0));
}

} // namespace
