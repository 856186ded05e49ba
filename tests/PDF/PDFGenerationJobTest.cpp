// The preview document's make-up, read back with the PDF tools.
#include "SignScreenFixture.h"

#include <QPdfDocument>

#include "PDFGenerationJob.h"

using namespace pdftest;

// The expected sizes follow from taking the smaller of the two ratios: 120x40 into 60x400 uses
// min(0.5, 10) = 0.5, giving 60x20; 400x300 into 612x792 uses min(1.53, 2.64), giving 612x459;
// 1000x4000 into 612x792 uses min(0.612, 0.198), giving 198x792.
TEST(PDFGenerationJob, ScaledToFitKeepsTheAspectWithinTheBox)
{
    const struct {
        QSize picture;
        QSizeF box;
        QSize expected;
    } cases[] = {
        {{120, 40}, {60, 400}, {60, 20}},
        {{400, 300}, {612, 792}, {612, 459}},
        {{1000, 4000}, {612, 792}, {198, 792}},
    };
    for (const auto &c : cases) {
        const QImage scaled = PDFGenerationJob::scaledToFit(solid(Qt::red, c.picture.width(), c.picture.height()),
                                                            c.box.width(), c.box.height());
        EXPECT_EQ(scaled.size(), c.expected);
        // The centre pixel must still be red, so the picture itself was scaled and not replaced by
        // a blank image of the right size.
        EXPECT_EQ(scaled.pixelColor(scaled.width() / 2, scaled.height() / 2), QColor(Qt::red));
    }
}

TEST_F(SignScreenTest, ThePreviewHoldsTheTextRowsThenOnePicturePagePerPictureRowInListOrder)
{
    // The two plain text rows share the first page; each picture row added below gets a page of
    // its own.
    QList<PDFModel> rows = formRows(2);
    for (const auto &[title, colour] : {std::pair{"Photo A", QColor(Qt::yellow)}, {"Photo B", QColor(Qt::cyan)}}) {
        PDFModel row(QString::fromUtf8(title), QString());
        // Each picture row holds a coloured image followed by a black one, so a yellow or cyan
        // page shows that only the first image of a row is drawn.
        row.imageAssets = QList<QImage>{solid(colour), solid(Qt::black)};
        rows.append(row);
    }
    PDFGenerationInputs inputs;
    inputs.rows = rows;
    inputs.formId = QStringLiteral("Site visit");
    inputs.templateName = QStringLiteral("Inspection");
    inputs.stamp = solid(Qt::red, 190, 110);
    inputs.logo = solid(Qt::green, 80, 80);
    inputs.signature = solid(Qt::black, 150, 120); // never on the preview
    inputs.companyText = QStringLiteral("Acme Inspections");
    inputs.watermark = QStringLiteral("CONFIDENTIAL");

    const PDFResult result = PDFGenerationJob::makePreviewPDF(inputs);
    const QString path = previewPath("Site visit");
    ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();
    EXPECT_EQ(result.path(), path);
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
    // Three pages: one for the text rows, then one for each of the two picture rows.
    ASSERT_EQ(PDFTools::pageCount(path), 3);
    EXPECT_EQ(PDFTools::info(path).value("Author"), "2");
    // The text page has no caption, and the picture pages carry the row titles in list order.
    EXPECT_EQ(captions(path, 1), QStringList());
    EXPECT_EQ(captions(path, 2), QStringList({"Photo A"}));
    EXPECT_EQ(captions(path, 3), QStringList({"Photo B"}));
    // The company text is in the inputs but must not reach the preview's text.
    EXPECT_FALSE(allText(path).contains("Acme"));

    const QList<QImage> pages = PDFTools::renderAll(path);
    EXPECT_TRUE(PDFTools::isMostly(pages[0], QRect(520, 20, 60, 60), Qt::green, 0.8, 60));     // logo, top right
    EXPECT_TRUE(PDFTools::isMostly(pages[0], QRect(90, 660, 170, 90), Qt::red, 0.8, 60));      // stamp
    // The square where a signature would go holds no ink, even though the inputs carry one.
    EXPECT_EQ(inkIn(pages[0], QRectF(20, 660, 55, 130), 1), 0);                                // no signature
    EXPECT_TRUE(PDFTools::isMostly(pages[1], QRect(100, 100, 400, 200), Qt::yellow, 0.9, 40)); // first picture only
    EXPECT_TRUE(PDFTools::isMostly(pages[2], QRect(100, 100, 400, 200), Qt::cyan, 0.9, 40));

    // The app's own viewers draw with QtPdf, not poppler: the same pages there.
    QPdfDocument document;
    ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 3);
    // The page is rendered at letter size in points, so the same rectangles used on the other
    // renders are checked here.
    const QImage first = document.render(0, QSize(612, 792)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(PDFTools::isMostly(first, QRect(520, 20, 60, 60), Qt::green, 0.8, 60));
    const QImage second = document.render(1, QSize(612, 792)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(PDFTools::isMostly(second, QRect(100, 100, 400, 200), Qt::yellow, 0.9, 40));
}

TEST_F(SignScreenTest, ASnapshotTakesTheStoredBrandingAndTextSize)
{
    storeBranding(QStringLiteral("DRAFT"), Qt::green);
    const PDFGenerationInputs inputs =
        PDFGenerationJob::snapshot(formRows(1), QStringLiteral("F"), QStringLiteral("T"), std::nullopt, std::nullopt);
    EXPECT_EQ(inputs.watermark, "DRAFT");
    ASSERT_TRUE(inputs.logo.has_value());
    EXPECT_EQ(inputs.logo->size(), QSize(80, 80));
    EXPECT_EQ(inputs.companyText, "Acme Inspections\nHarbour Road 1\n\n");
    EXPECT_EQ(inputs.pdfFont, PDFFont::large);
    EXPECT_FALSE(inputs.signature.has_value());
}

TEST_F(SignScreenTest, APreviewIsMadeOutsideThePDFFolderAndAFormNamedLikeItKeepsItsPDF)
{
    // The PDF of a form named "Preview_Gate", beside which form "Gate" is previewed.
    const QString kept = pdfPath("Inspection", "Preview_Gate");
    // This file sits where the final PDF of a form named "Preview_Gate" belongs, which is a name a
    // preview could also take.
    putFile(kept, "%PDF-1.4 the other form's own PDF");

    PDFGenerationInputs inputs;
    inputs.rows = formRows(2);
    inputs.formId = QStringLiteral("Gate");
    inputs.templateName = QStringLiteral("Inspection");
    const PDFResult result = PDFGenerationJob::makePreviewPDF(inputs);
    ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();
    EXPECT_EQ(result.path(), previewPath("Gate"));
    EXPECT_EQ(PDFTools::pageCount(result.path()), 1);
    // The PDF folder, which the PDF list shows, is as it was.
    EXPECT_EQ(filesBelow(root.documents()), QStringList({"PDF/Inspection/Preview_Gate.pdf"}));
    EXPECT_EQ(PDFTools::readFile(kept), "%PDF-1.4 the other form's own PDF");
}

TEST_F(SignScreenTest, TheFinalPDFIsBuiltAsideAndTakesItsPlaceWholeLeavingNothingElse)
{
    PDFGenerationInputs inputs;
    inputs.rows = formRows(3);
    inputs.formId = QStringLiteral("Site visit");
    inputs.templateName = QStringLiteral("Inspection");
    inputs.watermark = QStringLiteral("CONFIDENTIAL");
    const QString path = pdfPath("Inspection", "Site visit");
    // The second round finds the first round's PDF already in place and must replace it whole.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const PDFResult result = PDFGenerationJob::makeFinalPDF(inputs);
        ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();
        EXPECT_EQ(result.path(), path);
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        // Every step is in the one file: the rows' text and the watermark.
        EXPECT_EQ(PDFTools::info(path).value("Subject"), "Field 1:Answer 1,Field 2:Answer 2,Field 3:Answer 3");
        // The watermark drawn over the page, outside its text.
        EXPECT_GT(watermarkInk(path), 300);
        const QString text = allText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Answer 3")));
        // These are capital letters of the watermark word. The rows' text in the Subject uses only
        // F and A as capitals, so finding any of them means watermark text got into the text
        // layer.
        for (const QChar c : QStringLiteral("CONDETL"))
            EXPECT_FALSE(text.contains(c)) << QString(c).toStdString();
        EXPECT_EQ(filesBelow(root.documents()), QStringList({"PDF/Inspection/Site visit.pdf"}));
        // The temporaries folder must be empty after each build, so nothing built aside outlives
        // the move into place.
        EXPECT_EQ(filesBelow(AppPaths::temporaries()), QStringList()) << "something of the build was left";
    }
}
