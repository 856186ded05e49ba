// Subject, Title and the watermark over every kind of page.
#include "PDFTestSupport.h"
#include "PDFTools.h"
#include "WatermarkPage.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

class PDFAttributesTest : public PDFTestBase {
protected:
    QString path(const QString &title = QStringLiteral("Form")) const { return pdfPath("Site", title); }
    std::unique_ptr<PDFCreator> make(const QList<PDFModel> &list, const QString &title = QStringLiteral("Form"))
    {
        return std::make_unique<PDFCreator>(list, title, QStringLiteral("Site"), PDFFont(), std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt);
    }
};

TEST_F(PDFAttributesTest, SearchTextJoinsTheRowsUnescaped)
{
    const struct {
        QList<PDFModel> rows;
        QString subject;
    } cases[] = {
        {{PDFModel("Name", "Ann"), PDFModel("City", "Oslo")}, QStringLiteral("Name:Ann,City:Oslo")},
        {{PDFModel("Title", "")}, QStringLiteral("Title:")},
        {{PDFModel("Last, first", "Smith: John"), PDFModel("Née", "Ødegård")},
         QStringLiteral("Last, first:Smith: John,Née:Ødegård")},
    };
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
    EXPECT_EQ(PDFTools::info(path()).value("Subject", "absent"), QString());
}

TEST_F(PDFAttributesTest, VideoSetsTheTitleAndNoVideoKeepsIt)
{
    auto creator = make({PDFModel("A", "1")});
    const QByteArray before = PDFTools::readFile(path());
    EXPECT_EQ(creator->insertVideo(std::nullopt).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path()), before);
    EXPECT_EQ(PDFTools::info(path()).value("Title"), "Site"); // the template name
    ASSERT_TRUE(creator->insertVideo(QStringLiteral("clip-2024.mp4")).isWritten());
    EXPECT_EQ(PDFTools::info(path()).value("Title"), "clip-2024.mp4");
}

// Every changed pixel of a watermarked page lies in the band the text takes
// once the page is turned back by 45 degrees.
void expectWatermarkOn(const QImage &before, const QImage &after, const QString &text, int page)
{
    ASSERT_EQ(before.size(), after.size()) << page;
    const QFontMetricsF metrics(WatermarkPage::font());
    const double width = after.width();
    const double textWidth = metrics.horizontalAdvance(text);
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < after.height(); ++y) {
        const QRgb *lineBefore = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const QRgb *lineAfter = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            const QRgb a = lineBefore[x], b = lineAfter[x];
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) < 12)
                continue;
            ++changed;
            const double u = (x + 0.5 + y + 0.5) / std::sqrt(2.0);
            const double v = (y + 0.5 - x - 0.5) / std::sqrt(2.0);
            if (u < width * 0.5 - 3 || u > width * 0.5 + textWidth + 3 || v < 40 - 3 || v > 40 + metrics.height() + 3)
                ++outside;
        }
    }
    EXPECT_GT(changed, 300) << "page " << page;
    EXPECT_EQ(outside, 0) << "page " << page;
}

// The characters pdftotext finds in the watermark's band, in reading order
// along the turned line (it splits turned text into pieces).
// Words already on the page before the watermark are left out.
QString watermarkText(const QList<PDFTools::Word> &words, int page, double pageWidth,
                      const QList<PDFTools::Word> &earlier = {})
{
    const QFontMetricsF metrics(WatermarkPage::font());
    QList<std::pair<double, QString>> pieces;
    for (const PDFTools::Word &w : words) {
        if (w.page != page)
            continue;
        const bool old = std::any_of(earlier.begin(), earlier.end(), [&](const PDFTools::Word &e) {
            return e.page == page && e.text == w.text && (e.box.center() - w.box.center()).manhattanLength() < 1;
        });
        if (old)
            continue;
        const QPointF c = w.box.center();
        const double u = (c.x() + c.y()) / std::sqrt(2.0);
        const double v = (c.y() - c.x()) / std::sqrt(2.0);
        if (u >= pageWidth * 0.5 && v >= 40 && v <= 40 + metrics.height())
            pieces.append({u, w.text});
    }
    std::sort(pieces.begin(), pieces.end());
    QString text;
    for (const auto &piece : pieces)
        text += piece.second;
    return text;
}

TEST_F(PDFAttributesTest, WatermarkGoesOverEveryKindOfPageAndKeepsSubject)
{
    QList<PDFModel> list = rows(25);
    auto creator = make(list);
    ASSERT_EQ(creator->currentPage(), 2);
    ASSERT_TRUE(creator->insertStamp(solid(Qt::red)).isWritten());
    ASSERT_TRUE(creator->insertImage(solid(Qt::white, 612, 459), QStringLiteral("Wide")).isWritten());
    ASSERT_TRUE(creator->insertImage(solid(QColor(40, 110, 180), 300, 400), QStringLiteral("Tall")).isWritten());
    ASSERT_TRUE(creator->insertSearchText().isWritten());
    const int pages = PDFTools::pageCount(path());
    ASSERT_EQ(pages, 4);
    const QList<QImage> before = PDFTools::renderAll(path());
    ASSERT_EQ(before.size(), pages);
    const QList<PDFTools::Word> wordsBefore = PDFTools::words(path());

    const QString text = QStringLiteral("CONFIDENTIAL");
    ASSERT_TRUE(creator->insertWatermark(text).isWritten());
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
    EXPECT_EQ(PDFTools::pageCount(path()), pages);
    EXPECT_TRUE(PDFTools::info(path()).value("Subject").startsWith("Field 0:Answer 0,Field 1:Answer 1"));
    const QList<PDFTools::Word> words = PDFTools::words(path());
    const QList<QImage> afterPages = PDFTools::renderAll(path());
    ASSERT_EQ(afterPages.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QImage &after = afterPages[page - 1];
        expectWatermarkOn(before[page - 1], after, text, page);
        // The narrow and the low picture pages cut the text at their edge.
        const QString found = watermarkText(words, page, after.width(), wordsBefore);
        if (page <= 2) {
            EXPECT_EQ(found, text) << page;
        } else {
            EXPECT_GE(found.size(), 6) << page;
            EXPECT_TRUE(text.startsWith(found)) << page << ": " << found.toStdString();
        }
    }
    // Light grey at 30 % over white.
    const QImage &first = afterPages[0];
    EXPECT_GT(PDFTools::countNear(first, first.rect(), QColor(230, 230, 230), 6), 300);
}

TEST_F(PDFAttributesTest, AnEmptyWatermarkDrawsNothing)
{
    auto creator = make(rows(3));
    const QByteArray before = PDFTools::readFile(path());
    EXPECT_EQ(creator->insertWatermark(QString()).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path()), before);
}

TEST_F(PDFAttributesTest, TwoDocumentsKeepTheirOwnWatermarks)
{
    auto first = make(rows(2), QStringLiteral("First"));
    auto second = make(rows(2), QStringLiteral("Second"));
    ASSERT_TRUE(first->insertWatermark(QStringLiteral("ALPHA")).isWritten());
    ASSERT_TRUE(second->insertWatermark(QStringLiteral("BETA")).isWritten());
    EXPECT_EQ(watermarkText(PDFTools::words(path("First")), 1, 612), QStringLiteral("ALPHA"));
    EXPECT_EQ(watermarkText(PDFTools::words(path("Second")), 1, 612), QStringLiteral("BETA"));
}

} // namespace
