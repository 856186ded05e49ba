// Picture pages after the table: order, size, caption and the Author count.
#include "PDFDocumentFile.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <qpdf/QPDFObjectHandle.hh>

namespace {

// Fixture whose table() writes a table PDF to path(); setAuthor and captions then rewrite or read
// that same file through PDFDocumentFile, so insertImage results can be checked on disk.
class PDFImagePageTest : public PDFTestBase {
protected:
    std::unique_ptr<PDFCreator> table(int rowCount)
    {
        // Returned on the heap so the creator outlives the call and later insertImage calls act on
        // the file it wrote.
        return std::make_unique<PDFCreator>(rows(rowCount), QStringLiteral("Form"), QStringLiteral("Site"), PDFFont(),
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    QString path() const { return pdfPath("Site", "Form"); }

    void setAuthor(const QString &author)
    {
        // Overwrites the Author info entry in the written file, so the next insertImage counts on
        // from a chosen value.
        QString error;
        auto document = PDFDocumentFile::open(path(), &error);
        ASSERT_TRUE(document);
        document->setInfoText("/Author", author);
        ASSERT_TRUE(document->writeTo(path(), &error));
    }
    QStringList captions(int page)
    {
        // Collects the Contents of the FreeText annotations on a 1-based page; the list is empty
        // if the file cannot be opened.
        QString error;
        auto document = PDFDocumentFile::open(path(), &error);
        QStringList list;
        if (!document)
            return list;
        for (auto &annotation : document->pages().at(size_t(page - 1)).getAnnotations("/FreeText"))
            list.append(QString::fromStdString(annotation.getObjectHandle().getKey("/Contents").getUTF8Value()));
        return list;
    }
    // The caption band: white, with dark text in its middle.
    static void expectCaptionBand(const QImage &page)
    {
        // The band is the bottom 36 pixels. Its inner 30 rows over the first 150 pixels (or the
        // page width, if narrower) must be at least 95% white. More than 60 dark pixels across the
        // band show the caption text.
        const int top = page.height() - 36;
        EXPECT_TRUE(PDFTools::isMostly(page, QRect(0, top + 2, std::min(page.width(), 150), 30), Qt::white, 0.95));
        EXPECT_GT(PDFTools::darkPixels(page, QRect(0, top, page.width(), 36)), 60);
    }
};

TEST_F(PDFImagePageTest, ThreePicturesOnATwoPageTableStandInReverseAfterIt)
{
    // 25 rows fill two table pages.
    auto creator = table(25);
    ASSERT_EQ(creator->currentPage(), 2);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        const PDFResult r = creator->insertImage(solid(colours[i], 612, 792), QStringLiteral("Photo %1").arg(i + 1));
        ASSERT_TRUE(r.isWritten()) << r.reason().toStdString();
    }
    // Inserting pictures leaves currentPage at the last table page.
    EXPECT_EQ(creator->currentPage(), 2);
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
    const auto info = PDFTools::info(path());
    // Two table pages plus three picture pages, and Author holds the count of pictures.
    EXPECT_EQ(info.value("Pages"), "5");
    EXPECT_EQ(info.value("Author"), "3");
    EXPECT_EQ(info.value("Title"), "Site");

    // P3, P2, P1 after the table pages, each with its caption drawn.
    const QColor expected[] = {Qt::blue, Qt::green, Qt::red};
    // Each insert lands directly after the table, so the last one inserted comes first: page 3
    // holds Photo 3, page 5 Photo 1.
    for (int i = 0; i < 3; ++i) {
        const QImage page = PDFTools::render(path(), 3 + i);
        EXPECT_TRUE(PDFTools::isMostly(page, QRect(50, 50, 500, 600), expected[i])) << 3 + i;
        expectCaptionBand(page);
        EXPECT_EQ(captions(3 + i), QStringList{QStringLiteral("Photo %1").arg(3 - i)});
    }
    // The table's own text is still on page 2.
    EXPECT_TRUE(PDFTools::pageText(PDFTools::words(path()), 2).contains("Answer 24"));
}

TEST_F(PDFImagePageTest, APictureGivesAPageOfItsSizeCaptionedImageWithoutAName)
{
    auto creator = table(3);
    // With no name, the caption falls back to Image, and the page takes the picture's 612 by 459
    // size.
    ASSERT_TRUE(creator->insertImage(solid(Qt::red, 612, 459), std::nullopt).isWritten());
    EXPECT_EQ(PDFTools::pageSize(path(), 2), QSizeF(612, 459));
    EXPECT_EQ(captions(2), QStringList{QStringLiteral("Image")});
    const QImage page = PDFTools::render(path(), 2);
    ASSERT_EQ(page.size(), QSize(612, 459));
    // The picture fills the top 420 pixels, and the bottom 36 hold the caption band.
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(0, 0, 612, 420), Qt::red));
    expectCaptionBand(page);
}

TEST_F(PDFImagePageTest, AuthorCountsOnFromWhatItHolds)
{
    // A whole number with an optional sign counts on by one: +4 and 4 give 5, and -2 gives -1.
    // Plain text, a decimal or an empty value starts at 1.
    const struct {
        QString author;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("1")}, {QStringLiteral("+4"), QStringLiteral("5")},
        {QStringLiteral("4"), QStringLiteral("5")},   {QStringLiteral("-2"), QStringLiteral("-1")},
        {QStringLiteral("4.0"), QStringLiteral("1")}, {QString(), QStringLiteral("1")},
    };
    for (const auto &c : cases) {
        // A fresh table per case, so each starts from a newly written file before Author is set.
        auto creator = table(3);
        setAuthor(c.author);
        ASSERT_TRUE(creator->insertImage(solid(Qt::red, 100, 100), QStringLiteral("P")).isWritten());
        EXPECT_EQ(PDFTools::info(path()).value("Author"), c.expected) << c.author.toStdString();
    }
}

TEST_F(PDFImagePageTest, NoPictureChangesNeitherPagesNorAuthor)
{
    auto creator = table(3);
    const QByteArray before = PDFTools::readFile(path());
    // No picture or a null QImage report unchanged, and with current page 0 the insert fails; the
    // file's bytes are the same after all three.
    EXPECT_EQ(creator->insertImage(std::nullopt, QStringLiteral("P")).status(), PDFResult::unchanged);
    EXPECT_EQ(creator->insertImage(QImage(), QStringLiteral("P")).status(), PDFResult::unchanged);
    creator->setCurrentPage(0);
    EXPECT_TRUE(creator->insertImage(solid(Qt::red), QStringLiteral("P")).isFailed());
    EXPECT_EQ(PDFTools::readFile(path()), before);
}

TEST_F(PDFImagePageTest, TheLastTablePagesAnnotationsComeAlong)
{
    auto creator = table(3);
    {
        QString error;
        auto document = PDFDocumentFile::open(path(), &error);
        ASSERT_TRUE(document);
        // Adds a Text note to the last table page (the only one for three rows) as an indirect
        // annotation object, then writes the file back before the insert.
        QPDF &pdf = document->pdf();
        QPDFObjectHandle note =
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /Rect [400 400 420 420] /Contents (Check) >>");
        document->pages().back().getObjectHandle().replaceKey(
            "/Annots", QPDFObjectHandle::newArray({pdf.makeIndirectObject(note)}));
        ASSERT_TRUE(document->writeTo(path(), &error));
    }
    ASSERT_TRUE(creator->insertImage(solid(Qt::red, 200, 200), QStringLiteral("P")).isWritten());
    QString error;
    auto document = PDFDocumentFile::open(path(), &error);
    ASSERT_TRUE(document);
    // The picture page, second, carries the copied note ahead of its FreeText caption, while the
    // table page keeps its single note.
    auto annotations = document->pages().at(1).getAnnotations();
    ASSERT_EQ(annotations.size(), 2u);
    EXPECT_EQ(annotations[0].getSubtype(), "/Text");
    EXPECT_EQ(annotations[1].getSubtype(), "/FreeText");
    EXPECT_EQ(document->pages().at(0).getAnnotations().size(), 1u);
    EXPECT_EQ(PDFTools::qpdfCheck(path()), QString());
}

} // namespace
