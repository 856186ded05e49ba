// Subject, Title and the watermark over every kind of page.
#include "PDFTestSupport.h"
#include "PDFTools.h"
#include "WatermarkPage.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Each document goes in the folder "Site", and path() and make() share the default title "Form",
// so a test that keeps the default reads back the file its creator just wrote.
class PDFAttributesTest : public PDFTestBase {
protected:
    QString path(const QString &title = QStringLiteral("Form")) const { return pdfPath("Site", title); }
    // The creator is held through a pointer so that a test can call several insert operations on
    // one document. Building it already writes the file, since later tests read path() right after
    // make.
    std::unique_ptr<PDFCreator> make(const QList<PDFModel> &list, const QString &title = QStringLiteral("Form"))
    {
        return std::make_unique<PDFCreator>(list, title, QStringLiteral("Site"), PDFFont(), std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt);
    }
};

TEST_F(PDFAttributesTest, SearchTextJoinsTheRowsUnescaped)
{
    // The Subject is each row written as name:value, with the rows joined by commas and the values
    // left unescaped. For example, {Name, Ann} and {City, Oslo} give "Name:Ann,City:Oslo", and an
    // empty value keeps its colon ("Title:").
    const struct {
        QList<PDFModel> rows;
        QString subject;
    } cases[] = {
        {{PDFModel("Name", "Ann"), PDFModel("City", "Oslo")}, QStringLiteral("Name:Ann,City:Oslo")},
        {{PDFModel("Title", "")}, QStringLiteral("Title:")},
        {{PDFModel("Last, first", "Smith: John"), PDFModel("Née", "Ødegård")},
         QStringLiteral("Last, first:Smith: John,Née:Ødegård")},
    };
    // Every case writes over the same Site/Form.pdf, so each read sees only that case's rows, and
    // the file must also pass qpdfCheck with nothing reported.
    for (const auto &c : cases) {
        auto creator = make(c.rows);
        ASSERT_TRUE(creator->insertSearchText().isWritten());
        EXPECT_EQ(PDFTools::info(path()).value("Subject"), c.subject);
        EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
    }
}

TEST_F(PDFAttributesTest, EmptyRowsStoreAnEmptySubject)
{
    auto creator = make({});
    ASSERT_TRUE(creator->insertSearchText().isWritten());
    // The fallback "absent" tells a missing Subject apart from a stored empty one: only a stored
    // empty Subject yields the empty string.
    EXPECT_EQ(PDFTools::info(path()).value("Subject", "absent"), QString());
}

TEST_F(PDFAttributesTest, VideoSetsTheTitleAndNoVideoKeepsIt)
{
    auto creator = make({PDFModel("A", "1")});
    const QByteArray before = PDFTools::readFile(path());
    // With no video, the result is unchanged and the file stays byte for byte the same.
    EXPECT_EQ(creator->insertVideo(std::nullopt).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path()), before);
    EXPECT_EQ(PDFTools::info(path()).value("Title"), "Site"); // the template name
    ASSERT_TRUE(creator->insertVideo(QStringLiteral("clip-2024.mp4")).isWritten());
    EXPECT_EQ(PDFTools::info(path()).value("Title"), "clip-2024.mp4");
}

// Every changed pixel of a watermarked page lies in the band the text takes
// once the page is turned back by 45 degrees; returns how far along the band
// the changes reach, from its start.
double expectWatermarkOn(const QImage &before, const QImage &after, const QString &text, int page)
{
    EXPECT_EQ(before.size(), after.size()) << page;
    // When the sizes differ, the failure is already recorded, and returning 0 avoids reading scan
    // lines past the end of the smaller image.
    if (before.size() != after.size())
        return 0;
    // The band is measured with the same font the watermark is drawn in, so the band's length
    // follows the text.
    const QFontMetricsF metrics(WatermarkPage::font());
    const double width = after.width();
    const double textWidth = metrics.horizontalAdvance(text);
    int changed = 0;
    int outside = 0;
    double reach = 0;
    for (int y = 0; y < after.height(); ++y) {
        const QRgb *lineBefore = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const QRgb *lineAfter = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            const QRgb a = lineBefore[x], b = lineAfter[x];
            // A pixel counts as changed once its red, green and blue differences add up to 12 or
            // more. A difference of 3 in each channel sums to 9 and is skipped, while 4 in each
            // sums to 12 and counts.
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) < 12)
                continue;
            ++changed;
            // The pixel centre is turned by 45 degrees: u runs along the diagonal from the
            // top-left corner, and v runs across it. For example, pixel (0,0) has centre
            // (0.5,0.5), which gives u ≈ 0.71 and v = 0.
            const double u = (x + 0.5 + y + 0.5) / std::sqrt(2.0);
            const double v = (y + 0.5 - x - 0.5) / std::sqrt(2.0);
            // The band runs from half the page width to that plus the text's advance along u, and
            // from 40 to 40 plus the font height across v, widened by 3 on every side.
            if (u < width * 0.5 - 3 || u > width * 0.5 + textWidth + 3 || v < 40 - 3 || v > 40 + metrics.height() + 3)
                ++outside;
            // The reach is the farthest changed pixel past the band's start, which the test
            // comparing two documents sets against the text's advance.
            reach = std::max(reach, u - width * 0.5);
        }
    }
    // More than 300 changed pixels shows that something was drawn; none outside the band shows
    // that it was drawn only where the text goes.
    EXPECT_GT(changed, 300) << "page " << page;
    EXPECT_EQ(outside, 0) << "page " << page;
    return reach;
}

TEST_F(PDFAttributesTest, WatermarkGoesOverEveryKindOfPageOutsideItsTextAndKeepsSubject)
{
    // Words a ligature would join, so a watermark's glyphs could not hide
    // among the page's own.
    QList<PDFModel> list = rows(25);
    list[3] = PDFModel(QStringLiteral("Office floor"), QStringLiteral("Waffle fjord efflux"));
    auto creator = make(list);
    // The 25 rows take two pages. After the stamp, the wide and tall images and the search text,
    // the document has four pages, and the watermark must not change that count.
    ASSERT_EQ(creator->currentPage(), 2);
    ASSERT_TRUE(creator->insertStamp(solid(Qt::red)).isWritten());
    ASSERT_TRUE(creator->insertImage(solid(Qt::white, 612, 459), QStringLiteral("Wide")).isWritten());
    ASSERT_TRUE(creator->insertImage(solid(QColor(40, 110, 180), 300, 400), QStringLiteral("Tall")).isWritten());
    ASSERT_TRUE(creator->insertSearchText().isWritten());
    const int pages = PDFTools::pageCount(path());
    ASSERT_EQ(pages, 4);
    const QList<QImage> before = PDFTools::renderAll(path());
    ASSERT_EQ(before.size(), pages);
    // The extracted text is kept from before the watermark, to be compared with the text after it.
    const QString textBefore = QString::fromUtf8(PDFTools::run("pdftotext", {"-enc", "UTF-8", path(), "-"}).out);

    const QString text = QStringLiteral("CONFIDENTIAL office");
    ASSERT_TRUE(creator->insertWatermark(text).isWritten());
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
    EXPECT_EQ(PDFTools::pageCount(path()), pages);
    // The Subject written before the watermark must still begin with the first rows.
    EXPECT_TRUE(PDFTools::info(path()).value("Subject").startsWith("Field 0:Answer 0,Field 1:Answer 1"));
    // What is searched, copied and read aloud is the form's text alone.
    EXPECT_EQ(QString::fromUtf8(PDFTools::run("pdftotext", {"-enc", "UTF-8", path(), "-"}).out), textBefore);
    const QList<QImage> afterPages = PDFTools::renderAll(path());
    ASSERT_EQ(afterPages.size(), pages);
    // Each page is compared with its own render from before the watermark; the returned reach is
    // not needed here.
    for (int page = 1; page <= pages; ++page)
        expectWatermarkOn(before[page - 1], afterPages[page - 1], text, page);
    // Light grey at 30 % over white.
    const QImage &first = afterPages[0];
    EXPECT_GT(PDFTools::countNear(first, first.rect(), QColor(230, 230, 230), 6), 300);
}

TEST_F(PDFAttributesTest, AnEmptyWatermarkDrawsNothing)
{
    auto creator = make(rows(3));
    const QByteArray before = PDFTools::readFile(path());
    // Empty text reports unchanged and leaves the file bytes as they were.
    EXPECT_EQ(creator->insertWatermark(QString()).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path()), before);
}

TEST_F(PDFAttributesTest, TwoDocumentsKeepTheirOwnWatermarks)
{
    // Both creators are alive at once, and each watermark must land in its own file only.
    auto first = make(rows(2), QStringLiteral("First"));
    auto second = make(rows(2), QStringLiteral("Second"));
    const QImage firstBefore = PDFTools::render(path("First"), 1);
    const QImage secondBefore = PDFTools::render(path("Second"), 1);
    ASSERT_TRUE(first->insertWatermark(QStringLiteral("ALPHA BRAVO")).isWritten());
    ASSERT_TRUE(second->insertWatermark(QStringLiteral("BETA")).isWritten());
    // Each band as long as its own text.
    const QFontMetricsF metrics(WatermarkPage::font());
    // Each reach must be within 6 of its own text's advance, so "ALPHA BRAVO" gives the longer
    // band and neither file carries the other's text.
    EXPECT_NEAR(expectWatermarkOn(firstBefore, PDFTools::render(path("First"), 1), QStringLiteral("ALPHA BRAVO"), 1),
                metrics.horizontalAdvance(QStringLiteral("ALPHA BRAVO")), 6);
    EXPECT_NEAR(expectWatermarkOn(secondBefore, PDFTools::render(path("Second"), 1), QStringLiteral("BETA"), 1),
                metrics.horizontalAdvance(QStringLiteral("BETA")), 6);
}

} // namespace
