// Pictures laid over pages of a written PDF, and what a rewrite keeps.
#include "PDFDocumentFile.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QFile>

namespace {

// Rendered edges may spread by a pixel.
void expectNear(const QRect &actual, const QRect &expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1);
    EXPECT_NEAR(actual.top(), expected.top(), 1);
    EXPECT_NEAR(actual.right(), expected.right(), 1);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), 1);
}

// Fixture for the rewrite tests: each test writes Site/Form.pdf through table(), changes it
// through the creator's insert calls, then reads the file back at path() through PDFTools to
// render it, find coloured boxes or read its text.
class PDFRewriteTest : public PDFTestBase {
protected:
    // A table of the given number of pages in Site/Form.pdf.
    std::unique_ptr<PDFCreator> table(int pages)
    {
        // Any pages value other than 1 or 2 gives 60 rows; the page-count check below makes a
        // layout change that moves these limits fail here rather than in the tests.
        const int rowCount = pages == 1 ? 5 : pages == 2 ? 25 : 60;
        auto creator = std::make_unique<PDFCreator>(rows(rowCount), QStringLiteral("Form"), QStringLiteral("Site"),
                                                    PDFFont(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // EXPECT, not ASSERT, because a googletest ASSERT may only be used in a function returning
        // void.
        EXPECT_TRUE(creator->result().isWritten());
        EXPECT_EQ(creator->currentPage(), pages);
        return creator;
    }
    QString path() const { return pdfPath("Site", "Form"); }

    // Tests take a null box to mean the colour is absent from the rendered page.
    static QRect boxOf(const QImage &image, const QColor &colour) { return PDFTools::boxOf(image, colour); }
};

TEST_F(PDFRewriteTest, StampGoesOntoTheLastTablePageAndKeepsThePageCountAndText)
{
    auto creator = table(3);
    // The 190 by 110 stamp should land at x 80 to 270 and y 647 to 757 of the 792-high render: 270
    // - 80 = 190 and 145 - 35 = 110, so it keeps its size.
    const PDFResult result = creator->insertStamp(solid(Qt::red, 190, 110));
    ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();
    // An empty string from qpdfCheck means the rewritten file passed the check.
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
    EXPECT_EQ(PDFTools::pageCount(path()), 3);
    const QRect stamp = boxOf(PDFTools::render(path(), 3), Qt::red);
    EXPECT_NEAR(stamp.left(), 80, 1);
    EXPECT_NEAR(stamp.right(), 270, 1);
    EXPECT_NEAR(stamp.top(), 792 - 145, 1);
    EXPECT_NEAR(stamp.bottom(), 792 - 35, 1);
    for (int page : {1, 2})
        EXPECT_TRUE(boxOf(PDFTools::render(path(), page), Qt::red).isNull()) << page;
    // Laid over, not rasterised: the page's text can still be found.
    EXPECT_TRUE(PDFTools::pageText(PDFTools::words(path()), 3).contains("Answer 59"));
}

TEST_F(PDFRewriteTest, StampThenSignatureBothShowApartAndKeepTheirShape)
{
    auto creator = table(2);
    ASSERT_TRUE(creator->insertStamp(solid(Qt::red, 190, 110)).isWritten());
    // The picture is 370 by 422 and its box is 150 by 120, so only the height can be matched.
    creator->setSignImage(solid(Qt::green, 370, 422)); // taller than its box
    ASSERT_TRUE(creator->result().isWritten());
    EXPECT_EQ(PDFTools::pageCount(path()), 2);
    const QImage last = PDFTools::render(path(), 2);
    const QRect stamp = boxOf(last, Qt::red);
    expectNear(stamp, QRect(80, 792 - 145, 190, 110));
    // Fitted into (432, 637, 150, 120) by its height and centred across it.
    const QRect signature = boxOf(last, Qt::green);
    EXPECT_NEAR(signature.height(), 120, 1);
    // Scaled by 120 / 422, the width is 370 × 120 / 422 ≈ 105.2, which fits in 150; its centre is
    // 432 + 150 / 2 = 507.
    EXPECT_NEAR(signature.width(), 120 * 370.0 / 422, 1);
    EXPECT_NEAR(signature.center().x(), 432 + 75, 1);
    EXPECT_NEAR(signature.top(), 637, 1);
    EXPECT_FALSE(signature.intersects(stamp));
}

TEST_F(PDFRewriteTest, LogoGoesTopRightOfTheChosenPageOnly)
{
    auto creator = table(3);
    // The index is zero-based: index 1 shows up on rendered page 2.
    ASSERT_TRUE(creator->insertLogo(solid(Qt::blue), 1).isWritten());
    ASSERT_TRUE(creator->insertLogoAtAllPages(solid(Qt::green)).isWritten());
    ASSERT_TRUE(creator->insertCompanyName(solid(Qt::red, 250, 120)).isWritten());
    EXPECT_EQ(PDFTools::pageCount(path()), 3);

    const QImage first = PDFTools::render(path(), 1);
    const QRect logo = boxOf(first, Qt::green);
    // The square is 75 wide and starts 100 points from the right edge of the 612-wide page, so it
    // ends 25 points from that edge.
    expectNear(logo, QRect(612 - 100, 10, 75, 75));
    // The company picture starts above and left of the page and is cut there.
    expectNear(boxOf(first, Qt::red), QRect(0, 0, 250 - 15, 120 - 10));
    expectNear(boxOf(PDFTools::render(path(), 2), Qt::blue), QRect(612 - 100, 10, 75, 75));
    const QImage third = PDFTools::render(path(), 3);
    EXPECT_TRUE(boxOf(third, Qt::green).isNull());
    EXPECT_TRUE(boxOf(third, Qt::blue).isNull());
}

TEST_F(PDFRewriteTest, NoFileNoPageOrNoTablePagesChangeNothing)
{
    auto creator = table(2);
    const QByteArray before = PDFTools::readFile(path());
    // On a two-page file index 2 is one past the last page.
    EXPECT_TRUE(creator->insertLogo(solid(Qt::blue), 2).isFailed()); // index == page count
    EXPECT_TRUE(creator->insertLogo(solid(Qt::blue), -1).isFailed());
    // With current page 0 there are no table pages, so the stamp and the signature have nowhere to
    // go and fail.
    creator->setCurrentPage(0);
    EXPECT_TRUE(creator->insertStamp(solid(Qt::red)).isFailed());
    EXPECT_TRUE(creator->insertSignature(solid(Qt::red)).isFailed());
    creator->setCurrentPage(2);
    // Without an image the call reports unchanged rather than failed, and it writes nothing.
    EXPECT_EQ(creator->insertStamp(std::nullopt).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path()), before);

    // The title picks the file name in the same folder; a missing file must fail with a reason and
    // must not be created.
    creator->setPdfTitle(QStringLiteral("Missing"));
    const PDFResult missing = creator->insertLogo(solid(Qt::blue), 0);
    EXPECT_TRUE(missing.isFailed());
    EXPECT_FALSE(missing.reason().isEmpty());
    EXPECT_FALSE(QFile::exists(pdfPath("Site", "Missing")));

    // A file that is no PDF is left as it is.
    QFile junk(pdfPath("Site", "Junk"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf at all");
    junk.close();
    creator->setPdfTitle(QStringLiteral("Junk"));
    EXPECT_TRUE(creator->insertStamp(solid(Qt::red)).isFailed());
    EXPECT_EQ(PDFTools::readFile(pdfPath("Site", "Junk")), QByteArray("not a pdf at all"));
}

TEST_F(PDFRewriteTest, AnnotationsAndAttributesSurviveARewrite)
{
    auto creator = table(2);
    {
        QString error;
        auto document = PDFDocumentFile::open(path(), &error);
        ASSERT_TRUE(document) << error.toStdString();
        QPDF &pdf = document->pdf();
        // Annotations go on the last page, which is also the page the stamp is laid on.
        QPDFObjectHandle page = document->pages().back().getObjectHandle();
        QPDFObjectHandle link =
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [30 400 200 420] /Border [0 0 0]"
                                    " /A << /S /URI /URI (https://example.com/) >> >>");
        QPDFObjectHandle note =
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /Rect [400 400 420 420] /Contents (Check) >>");
        page.replaceKey("/Annots",
                        QPDFObjectHandle::newArray({pdf.makeIndirectObject(link), pdf.makeIndirectObject(note)}));
        document->setInfoText("/Keywords", QStringLiteral("kept"));
        ASSERT_TRUE(document->writeTo(path(), &error)) << error.toStdString();
    }
    ASSERT_TRUE(creator->insertStamp(solid(Qt::red)).isWritten());
    ASSERT_TRUE(creator->insertLogo(solid(Qt::blue), 1).isWritten());

    QString error;
    auto document = PDFDocumentFile::open(path(), &error);
    ASSERT_TRUE(document);
    auto annotations = document->pages().back().getAnnotations();
    // 2u is unsigned, to match the type of size().
    ASSERT_EQ(annotations.size(), 2u);
    EXPECT_EQ(annotations[0].getSubtype(), "/Link");
    EXPECT_EQ(annotations[1].getSubtype(), "/Text");
    const auto info = PDFTools::info(path());
    EXPECT_EQ(info.value("Keywords"), "kept");
    // Info entries the creator writes stay beside the Keywords entry added by hand.
    EXPECT_EQ(info.value("Title"), "Site");
    EXPECT_EQ(info.value("Author"), "Your Name");
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
}

// Each operation runs on a fresh two-page table while file size is capped at half the file's
// current size, so writing a full copy cannot finish.
TEST_F(PDFRewriteTest, AFailedRewriteLeavesTheFileByteForByte)
{
    const struct {
        const char *name;
        std::function<PDFResult(PDFCreator &)> operation;
    } cases[] = {
        {"stamp", [](PDFCreator &c) { return c.insertStamp(solid(Qt::red, 400, 400)); }},
        {"logo", [](PDFCreator &c) { return c.insertLogo(solid(Qt::red, 400, 400), 0); }},
        {"image page", [](PDFCreator &c) { return c.insertImage(solid(Qt::red, 300, 300), QStringLiteral("P")); }},
        {"search text", [](PDFCreator &c) { return c.insertSearchText(); }},
        {"watermark", [](PDFCreator &c) { return c.insertWatermark(QStringLiteral("DRAFT")); }},
    };
    for (const auto &c : cases) {
        auto creator = table(2);
        const QByteArray before = PDFTools::readFile(path());
        PDFResult result;
        {
            // The limit lasts only inside this block, so reading the file back afterwards is not
            // capped; a 40000-byte file gets a limit of 20000 bytes.
            const FileSizeLimit limit(rlim_t(before.size() / 2));
            result = c.operation(*creator);
        }
        EXPECT_TRUE(result.isFailed()) << c.name;
        // The failure reason has to name the file the operation tried to rewrite.
        EXPECT_TRUE(result.reason().contains(path())) << c.name << ": " << result.reason().toStdString();
        EXPECT_EQ(PDFTools::readFile(path()), before) << c.name;
        // Only Form.pdf may remain, so no temporary or partly written file is left beside it.
        EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Site/Form.pdf")}) << c.name;
    }
}

} // namespace
