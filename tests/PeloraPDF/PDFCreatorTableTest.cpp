// The creator's table document, checked on the written file with qpdf,
// pdfinfo, pdftotext, pdfimages and rendered pixels.
#include "PDFRendererContext.h"
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTextBlock.h"
#include "PDFTools.h"
#include "PDFTypefaces.h"

#include <QFile>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace {

using PDFTools::Word;

class PDFTableTest : public PDFTestBase {
protected:
    // Draws with the table layout directly, for cases that need an exact cursor.
    QString drawWithLayout(const std::function<void(PDFTableLayout &)> &draw)
    {
        // Runs draw on a fresh letter-sized layout (612 by 792 points, the size the creator's
        // empty table reports) whose first page is already begun. It then writes the finished
        // bytes to a new temporary file and returns its path, so a test can place rows at an exact
        // cursor without the creator's heading and earlier rows above them.
        PDFRendererContext context(QSizeF(612, 792));
        PDFTableLayout layout(context);
        layout.beginFirstPage();
        draw(layout);
        const QByteArray bytes = context.finish();
        // The counter gives each call its own file, e.g. layout-1.pdf then layout-2.pdf for the
        // two cases of a loop, so a later case never reads an earlier case's file.
        const QString path = tempPath() + QStringLiteral("/layout-%1.pdf").arg(++m_layouts);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void and the path must still be returned so the caller's checks run. An empty
        // string means qpdf reported nothing.
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        return path;
    }

    // Linear search for the first word whose text matches exactly, or nullptr. The pointer points
    // into words, so it is valid only while that list lives, and callers ASSERT it before
    // dereferencing.
    static const Word *find(const QList<Word> &words, const QString &text)
    {
        for (const Word &w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }

    static QRect boxOf(const QImage &image, const QColor &colour) { return PDFTools::boxOf(image, colour); }

private:
    // Counts drawWithLayout calls; it starts at zero for each test, since gtest builds a new
    // fixture per test.
    int m_layouts = 0;
};

TEST_F(PDFTableTest, NoRowsGiveOnePageWithLetterheadBarAndFoot)
{
    // No rows at all. After the font come the logo, signature and stamp pictures (the order the
    // sample test names them in), here blue, green and red, so each can be found by colour in the
    // render.
    PDFCreator creator({}, QStringLiteral("Empty"), QStringLiteral("Inspection"), PDFFont(), solid(Qt::blue),
                       solid(Qt::green), solid(Qt::red), QStringLiteral("Acme Ltd"));
    // Stops the test and prints the creator's reason if nothing was written, since every later
    // check reads the file.
    ASSERT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
    const QString path = pdfPath("Inspection", "Empty");
    EXPECT_EQ(creator.result().path(), path);
    // Even with no rows the document has one page, and currentPage reports it.
    EXPECT_EQ(creator.currentPage(), 1);
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());

    const auto info = PDFTools::info(path);
    EXPECT_EQ(info.value("Pages"), "1");
    EXPECT_EQ(info.value("Creator"), "PeloraForms");
    // Picture pages later replace this field with a count, as the image page tests check.
    EXPECT_EQ(info.value("Author"), "Your Name"); // no image pages yet
    EXPECT_EQ(info.value("Title"), "Inspection"); // the template name, as the heading
    EXPECT_EQ(info.value("Page size"), "612 x 792 pts (letter)");

    const QList<Word> words = PDFTools::words(path);
    const Word *heading = find(words, "Inspection");
    const Word *field = find(words, "Field");
    const Word *value = find(words, "Value");
    const Word *company = find(words, "Acme");
    ASSERT_TRUE(heading && field && value && company);
    // 306 is half the 612-point page width; word boxes from the text extraction are compared
    // within a few points throughout.
    EXPECT_NEAR(heading->box.center().x(), 306, 2); // centred
    EXPECT_NEAR(heading->box.top(), 136, 3);
    EXPECT_NEAR(field->box.left(), PDFTableLayout::textLeft, 1); // over the titles, inside the margin
    // 10 + 291 + 15 sums to 316, the expected left edge of the Value title.
    EXPECT_NEAR(value->box.left(), 10 + 291 + 15, 2);
    EXPECT_NEAR(company->box.left(), 150, 2);
    EXPECT_NEAR(company->box.top(), 56, 3);

    const QImage page = PDFTools::render(path, 1);
    // Renders use one pixel per point, so word tops can index pixels. The 4-pixel strip just above
    // the Field title, near the left edge, must be mostly the bar's grey, at the 0.9 share and
    // tolerance 6 passed to isMostly.
    const int barY = int(field->box.top());
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(12, barY - 4, 8, 4), QColor(170, 170, 170), 0.9, 6));
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(40, 40, 67, 67), Qt::blue)); // logo
    // Square pictures centred in the stamp's and the signature's boxes.
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(125, 652, 100, 100), Qt::red));
    // Green, the second picture, is the signature; its box is 110 pixels square against the
    // stamp's 100.
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(452, 642, 110, 110), Qt::green));
}

TEST_F(PDFTableTest, TextIsSetInEmbeddedDejaVuSans)
{
    PDFCreator creator({PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))}, QStringLiteral("Fonts"),
                       QStringLiteral("Site"), PDFFont(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(creator.result().isWritten());
    // pdffonts lists every font the file uses; its first two output lines are the column header
    // and a dashed rule, which mid(2) drops.
    const QString fonts = QString::fromUtf8(PDFTools::run("pdffonts", {pdfPath("Site", "Fonts")}).out);
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    // Exactly two fonts: DejaVuSans for the text and the bold face checked at the end.
    ASSERT_EQ(lines.size(), 2) << fonts.toStdString();
    for (const QString &line : lines) {
        EXPECT_TRUE(line.contains("DejaVuSans")) << line.toStdString();
        const QStringList columns = line.simplified().split(' '); // ... emb sub uni object generation
        ASSERT_GE(columns.size(), 6);
        // Columns are counted from the end because font names and types such as CID TrueType can
        // hold spaces. The emb column is fifth from the end, before sub, uni and the two-number
        // object ID.
        EXPECT_EQ(columns.at(columns.size() - 5), "yes") << line.toStdString(); // embedded
    }
    EXPECT_TRUE(fonts.contains("DejaVuSans-Bold"));
}

TEST_F(PDFTableTest, RowBreaksToANewPageOnlyWhenTheCursorIsPast736)
{
    // Each case gives the starting cursor, the page count, the page the row lands on and its text
    // top. At exactly 736 the row still draws on page 1 at 736. Half a point more moves it to page
    // 2, where it starts at the top margin of 36.
    const struct {
        qreal cursor;
        int pages;
        int page;
        qreal top;
    } cases[] = {{736, 1, 1, 736}, {736.5, 2, 2, 36}};
    for (const auto &c : cases) {
        const QString path = drawWithLayout([&](PDFTableLayout &layout) {
            layout.setCursor(c.cursor);
            layout.drawRow(PDFModel(QStringLiteral("Edge"), QStringLiteral("Row")));
        });
        // The cursor is streamed with each check so a failure names its case.
        EXPECT_EQ(PDFTools::pageCount(path), c.pages) << c.cursor;
        const QList<Word> words = PDFTools::words(path);
        const Word *edge = find(words, "Edge");
        const Word *row = find(words, "Row");
        ASSERT_TRUE(edge && row) << c.cursor;
        EXPECT_EQ(edge->page, c.page) << c.cursor;
        EXPECT_EQ(row->page, c.page) << c.cursor;
        EXPECT_NEAR(edge->box.top(), c.top, 2.5) << c.cursor;
        // The value text starts at 321 whichever page the row lands on.
        EXPECT_NEAR(row->box.left(), 321, 2) << c.cursor;
    }
}

TEST_F(PDFTableTest, OnlyTheFirstOfThePicturesIsDrawnAtThePageMiddle)
{
    // Three pictures: the first is 4:3 (120 by 90), the others square. The second row sets image
    // and video, and the checks below show neither yields a drawn picture.
    PDFModel row(QStringLiteral("Photos"), QStringLiteral("Three"));
    row.imageAssets = QList<QImage>{solid(Qt::red, 120, 90), solid(Qt::green), solid(Qt::blue)};
    PDFModel signatureRow(QStringLiteral("Signed"), QString());
    signatureRow.image = solid(Qt::yellow);
    signatureRow.video = QStringLiteral("AAAA");
    PDFCreator creator({row, signatureRow}, QStringLiteral("Pictures"), QStringLiteral("Site"), PDFFont(), std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(creator.result().isWritten());
    const QString path = pdfPath("Site", "Pictures");
    // The file holds a single image object, so the second and third assets and the yellow image
    // are not even embedded.
    EXPECT_EQ(PDFTools::imageCount(path), 1);

    const QImage page = PDFTools::render(path, 1);
    const QRect red = boxOf(page, Qt::red); // 4:3, as wide as the 200-point box
    // Scaled to the 200-point box width, 120 by 90 becomes 200 by 150, starting at the page middle
    // of 306.
    EXPECT_NEAR(red.left(), 306, 1);
    EXPECT_NEAR(red.width(), 200, 1);
    EXPECT_NEAR(red.height(), 150, 1);
    const QList<Word> words = PDFTools::words(path);
    const Word *photos = find(words, "Photos");
    ASSERT_TRUE(photos);
    // The picture sits below its row's label text.
    EXPECT_GT(red.top(), photos->box.bottom());
    // With a tolerance of 30, no pixel anywhere on the page is near green, blue or yellow.
    EXPECT_EQ(PDFTools::countNear(page, page.rect(), Qt::green, 30), 0);
    EXPECT_EQ(PDFTools::countNear(page, page.rect(), Qt::blue, 30), 0);
    EXPECT_EQ(PDFTools::countNear(page, page.rect(), Qt::yellow, 30), 0); // image is never drawn
}

TEST_F(PDFTableTest, SplitRowLosesNoTextAndOverlapsNothing)
{
    QStringList titleWords, bodyWords;
    // Zero-padded to three digits (T001 to T080, B001 to B320), so every generated word is exactly
    // four characters, which the size filter below relies on.
    for (int i = 1; i <= 80; ++i)
        titleWords.append(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')));
    for (int i = 1; i <= 320; ++i)
        bodyWords.append(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')));
    // Ten ordinary rows go first, so the long row starts well down page 1 and has to split.
    QList<PDFModel> list = rows(10);
    list.append(PDFModel(titleWords.join(' '), bodyWords.join(' ')));
    list.append(PDFModel(QStringLiteral("Next"), QStringLiteral("After")));
    PDFCreator creator(list, QStringLiteral("Split"), QStringLiteral("Site"), PDFFont(), std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt);
    ASSERT_TRUE(creator.result().isWritten());
    const QString path = pdfPath("Site", "Split");
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
    // The creator's page counter agrees with the pages in the file, and a split needs at least
    // two.
    EXPECT_EQ(creator.currentPage(), PDFTools::pageCount(path));
    ASSERT_GE(creator.currentPage(), 2);

    QList<Word> words = PDFTools::words(path);
    // Puts the words in reading order: by page, then by line, where tops within 2 points count as
    // one line, then left to right. The sort is stable, so ties keep extraction order.
    std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (qAbs(a.box.top() - b.box.top()) > 2)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList titleSeen, bodySeen;
    for (const Word &w : words) {
        // Title words must end left of 321, where value text begins, and body words must start at
        // or right of 320.
        if (w.text.startsWith('T') && w.text.size() == 4) {
            titleSeen.append(w.text);
            EXPECT_LT(w.box.right(), 321) << w.text.toStdString();
        } else if (w.text.startsWith('B') && w.text.size() == 4) {
            bodySeen.append(w.text);
            EXPECT_GE(w.box.left(), 320) << w.text.toStdString();
        }
        // No word on any page ends below 757, that is 756 plus a point of slack.
        EXPECT_LE(w.box.bottom(), 756 + 1) << w.text.toStdString();
    }
    // Equal lists prove that every word appears exactly once, that none is lost at the page break,
    // and that order is kept.
    EXPECT_EQ(titleSeen, titleWords);
    EXPECT_EQ(bodySeen, bodyWords);

    // Both cells continue from the top of the next page.
    const auto firstOnPage2 = [&](QChar prefix) {
        // Returns the top of the first page-2 word with this prefix in reading order, or -1, which
        // then fails the check against 36.
        for (const Word &w : words)
            if (w.page == 2 && w.text.startsWith(prefix))
                return w.box.top();
        return -1.0;
    };
    EXPECT_NEAR(firstOnPage2('T'), 36, 2.5);
    EXPECT_NEAR(firstOnPage2('B'), 36, 2.5);

    // Compares every pair of words on one page. Each box is shrunk by half a point on every side,
    // so boxes that merely touch are not counted as overlapping.
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j)
            if (words[i].page == words[j].page) {
                EXPECT_FALSE(
                    words[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                    << words[i].text.toStdString() << " overlaps " << words[j].text.toStdString();
            }

    // The next row starts 12 below the taller continuation.
    const Word *next = find(words, "Next");
    ASSERT_TRUE(next);
    // The lowest bottom among the other words on Next's page, which is the end of the taller
    // continued cell.
    qreal lowest = 0;
    for (const Word &w : words)
        if (w.page == next->page && w.text != "Next" && w.text != "After")
            lowest = std::max(lowest, w.box.bottom());
    // The gap must be between 12 and 20 points: at least the 12 of row spacing, and not much more.
    EXPECT_GE(next->box.top() - lowest, 12);
    EXPECT_LE(next->box.top() - lowest, 20);
}

TEST_F(PDFTableTest, APictureRowThatDoesNotFitMovesWholeToTheNextPage)
{
    const QString path = drawWithLayout([&](PDFTableLayout &layout) {
        // At cursor 600, a row with a square picture (drawn 200 high, as checked below) does not
        // fit, so it moves as a whole.
        layout.setCursor(600);
        PDFModel row(QStringLiteral("Photo"), QStringLiteral("Low"));
        row.imageAssets = QList<QImage>{solid(Qt::red)};
        layout.drawRow(row);
    });
    ASSERT_EQ(PDFTools::pageCount(path), 2);
    // Nothing red anywhere on page 1, so no part of the picture was drawn there before the move.
    EXPECT_EQ(PDFTools::countNear(PDFTools::render(path, 1), QRect(0, 0, 612, 792), Qt::red, 30), 0);
    const QList<Word> words = PDFTools::words(path);
    const Word *photo = find(words, "Photo");
    const Word *low = find(words, "Low");
    ASSERT_TRUE(photo && low);
    EXPECT_EQ(photo->page, 2);
    EXPECT_EQ(low->page, 2);
    // On page 2 the row starts at the top margin of 36.
    EXPECT_NEAR(photo->box.top(), 36, 2.5);
    const QRect red = boxOf(PDFTools::render(path, 2), Qt::red);
    // The picture starts more than 12 below the value text, at the page middle, and is 200 high.
    EXPECT_GT(red.top(), low->box.bottom() + 12);
    EXPECT_NEAR(red.left(), 306, 1);
    EXPECT_NEAR(red.height(), 200, 1);
}

TEST_F(PDFTableTest, TheLastRowGoesWithTheFootWhenTheFootDoesNotFitBelowIt)
{
    // One line is about 19 high and the foot starts 12 below the row: at 637
    // with a signature, at 647 with a stamp alone.
    const struct {
        qreal cursor;
        bool stamp;
        bool signature;
        int pages;
    } cases[] = {
        {590, true, true, 1},  {620, true, true, 2},  {615, true, false, 1},
        {620, true, false, 2}, {600, false, true, 1}, {610, false, true, 2},
    };
    // For each combination of stamp and signature, the first cursor keeps everything on page 1,
    // and the second pushes the row onto page 2 together with the foot.
    for (const auto &c : cases) {
        const std::optional<QImage> stamp = c.stamp ? std::optional<QImage>(solid(Qt::red)) : std::nullopt;
        const std::optional<QImage> signature = c.signature ? std::optional<QImage>(solid(Qt::green)) : std::nullopt;
        const QString path = drawWithLayout([&](PDFTableLayout &layout) {
            layout.setCursor(c.cursor);
            layout.drawRow(PDFModel(QStringLiteral("Last"), QStringLiteral("Row")),
                           PDFTableLayout::footTop(c.stamp, c.signature));
            layout.drawFoot(stamp, signature);
        });
        ASSERT_EQ(PDFTools::pageCount(path), c.pages) << c.cursor;
        const QList<Word> words = PDFTools::words(path);
        const Word *row = find(words, "Row");
        ASSERT_TRUE(row);
        // The row is always on the last page, above the foot.
        EXPECT_EQ(row->page, c.pages) << c.cursor;
        const QImage last = PDFTools::render(path, c.pages);
        // The foot's top is taken from the red stamp when there is one, otherwise from the green
        // signature; the row must end above it.
        const QRect foot = boxOf(last, c.stamp ? Qt::red : Qt::green);
        ASSERT_FALSE(foot.isNull()) << c.cursor;
        EXPECT_LT(row->box.bottom(), foot.top()) << c.cursor;
        if (c.stamp && c.signature) {
            // With both pictures present, the signature's box does not overlap the stamp's box.
            EXPECT_FALSE(boxOf(last, Qt::green).intersects(foot)) << c.cursor;
        }
    }
}

TEST_F(PDFTableTest, TextThatCannotStartInTheRoomLeftStartsOnTheNextPage)
{
    const QString path = drawWithLayout([&](PDFTableLayout &layout) {
        // With the arguments 30 and 745, there is no room for the first line, so the text starts
        // on a new page.
        const qreal height = layout.drawCellText(QStringLiteral("Sliver of room"), PDFTableLayout::cellFont(), 30, 745,
                                                 PDFTableLayout::columnWidth);
        // Even though the text moved pages, the returned height is above 11.
        EXPECT_GT(height, 11);
    });
    ASSERT_EQ(PDFTools::pageCount(path), 2);
    const QList<Word> words = PDFTools::words(path);
    const Word *sliver = find(words, "Sliver");
    ASSERT_TRUE(sliver);
    EXPECT_EQ(sliver->page, 2);
    // The text starts at the new page's top margin of 36.
    EXPECT_NEAR(sliver->box.top(), 36, 2.5);
}

TEST_F(PDFTableTest, CutsFallBetweenCharactersAndAtSpacesWhereAWordFits)
{
    // A word wider than a line is cut between graphemes, never inside a
    // combining sequence or a surrogate pair.
    QString word;
    // 120 pieces cycling through three kinds. The first is e with a combining acute: two code
    // units, one grapheme. The second is U+1D400, a surrogate pair. The third is a plain x.
    for (int i = 0; i < 120; ++i)
        word += i % 3 == 0   ? QStringLiteral("e\u0301")
                : i % 3 == 1 ? QStringLiteral("\U0001D400")
                             : QStringLiteral("x");
    // Laid out 120 points wide, the long word must break into more than three lines.
    const PDFTextBlock long_(word, PDFTableLayout::cellFont(), 120);
    ASSERT_GT(long_.lineCount(), 3);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    for (int i = 1; i < long_.lineCount(); ++i) {
        graphemes.setPosition(long_.lineStart(i));
        EXPECT_TRUE(graphemes.isAtBoundary()) << "line " << i << " starts at " << long_.lineStart(i);
    }

    const QString sentence = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    const PDFTextBlock words(sentence, PDFTableLayout::cellFont(), 120);
    ASSERT_GT(words.lineCount(), 2);
    // With ordinary words, each later line starts right after a space, so the breaks fall at
    // spaces.
    for (int i = 1; i < words.lineCount(); ++i)
        EXPECT_EQ(sentence.at(words.lineStart(i) - 1), QLatin1Char(' ')) << "line " << i;
}

TEST_F(PDFTableTest, ATwoPageSampleWithEverythingRendersCleanly)
{
    // The sample uses long wrapping values, a picture row, a long label, a logo, a transparent
    // stamp and signature, and a two-line company text.
    QList<PDFModel> list;
    list.append(PDFModel(QStringLiteral("Inspector"), QStringLiteral("Ann Berg")));
    list.append(PDFModel(QStringLiteral("Site address"), QStringLiteral("Harbour Road 12, 0150 Oslo, Norway")));
    list.append(PDFModel(QStringLiteral("Findings"),
                         QStringLiteral("The north wall shows moisture near the floor; the drain was blocked and has "
                                        "been cleared. ")
                             .repeated(9)));
    PDFModel photo(QStringLiteral("Photo of the drain"), QStringLiteral("Image added"));
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 180));
    QPainter(&picture).fillRect(60, 60, 180, 180, QColor(240, 200, 40));
    photo.imageAssets = QList<QImage>{picture};
    list.append(photo);
    list.append(PDFModel(QStringLiteral("Follow-up needed"), QStringLiteral("Yes")));
    list.append(PDFModel(QStringLiteral("Notes for the owner, with a long label that wraps"),
                         QStringLiteral("Keep the drain clear; check again after the winter.")));
    // ARGB with a transparent fill, so only the frame and the word are opaque.
    QImage stamp(190, 110, QImage::Format_ARGB32);
    stamp.fill(Qt::transparent);
    {
        QPainter p(&stamp);
        p.setPen(QPen(QColor(200, 30, 30), 6));
        p.drawRoundedRect(QRectF(4, 4, 182, 102), 12, 12);
        p.setFont(PDFTypefaces::bold(30));
        p.drawText(stamp.rect(), Qt::AlignCenter, QStringLiteral("APPROVED"));
    }
    QImage signature(150, 120, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter p(&signature);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(20, 20, 120), 3));
        QPainterPath path(QPointF(10, 90));
        path.cubicTo(40, 20, 60, 120, 90, 60);
        path.cubicTo(110, 20, 120, 100, 140, 70);
        p.drawPath(path);
    }
    QImage logo(75, 75, QImage::Format_RGB32);
    logo.fill(QColor(18, 26, 140));
    // After the font come the logo, signature and stamp, then the company text with its line
    // break.
    PDFCreator creator(list, QStringLiteral("Sample"), QStringLiteral("Site inspection"), PDFFont(), logo, signature,
                       stamp, QStringLiteral("Pelora Building Services\nHarbour Road 1, Oslo"));
    ASSERT_TRUE(creator.result().isWritten());
    const QString path = pdfPath("Site inspection", "Sample");
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
    EXPECT_EQ(PDFTools::pageCount(path), 2);
    // When PELORA_PDF_SAMPLE names a path, the result is copied there. The old file is removed
    // first because QFile::copy does not overwrite an existing file.
    const QString keep = qEnvironmentVariable("PELORA_PDF_SAMPLE");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
}

} // namespace
