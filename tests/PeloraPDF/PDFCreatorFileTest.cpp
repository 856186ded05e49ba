// Where the creator writes, what it refuses, and what it reports.
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

#include <thread>

namespace {

class PDFCreatorFileTest : public PDFTestBase {
protected:
    // The creator is returned by value. Title and folder are optional so that other tests can pass
    // nullopt for either one.
    static PDFCreator make(const QList<PDFModel> &list, const std::optional<QString> &title,
                           const std::optional<QString> &folder)
    {
        return PDFCreator(list, title, folder, PDFFont(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
};

TEST_F(PDFCreatorFileTest, WritesUnderDocumentsPdfFolderTitle)
{
    // The title is kept as given, with its accented letter, spaces and '#', and the file lands at
    // Documents/PDF/<folder>/<title>.pdf. Three rows fit on one page.
    const PDFCreator creator = make(rows(3), QStringLiteral("Café 2024 #1"), QStringLiteral("Site visit"));
    ASSERT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
    EXPECT_TRUE(creator.result().reason().isEmpty());
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Site visit/Café 2024 #1.pdf")});
    EXPECT_EQ(creator.filePath(), pdfPath("Site visit", "Café 2024 #1"));
    EXPECT_EQ(creator.pdfTitle(), QStringLiteral("Café 2024 #1"));
    EXPECT_EQ(creator.folderName(), QStringLiteral("Site visit"));
    ASSERT_TRUE(creator.dataList().has_value());
    EXPECT_EQ(creator.dataList()->size(), 3);
    EXPECT_EQ(creator.currentPage(), 1);
}

TEST_F(PDFCreatorFileTest, AWorkerThreadWritesTheSameFile)
{
    // The generation screen renders and writes off the main thread.
    PDFResult result;
    int pages = 0;
    // The creator is made and dropped inside the worker. Its result and page count are copied out
    // through references and read only after join.
    std::thread worker([&] {
        const PDFCreator creator = make(rows(30), QStringLiteral("Background"), QStringLiteral("Site"));
        result = creator.result();
        pages = creator.currentPage();
    });
    worker.join();
    ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();
    const QString path = pdfPath("Site", "Background");
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
    EXPECT_EQ(PDFTools::pageCount(path), pages);
    // The last row's answer on the last page shows that all 30 rows were written from the worker
    // thread.
    EXPECT_TRUE(PDFTools::pageText(PDFTools::words(path), pages).contains("Answer 29"));
}

TEST_F(PDFCreatorFileTest, HostileNamesWriteNothingAnywhere)
{
    // The names cover a parent step, slash and backslash separators, an embedded NUL, the dot
    // names, an empty name, an absolute folder and a folder that climbs out through "..".
    const struct {
        QString title;
        QString folder;
    } cases[] = {
        {QStringLiteral("../escape"), QStringLiteral("Site")},
        {QStringLiteral("a/b"), QStringLiteral("Site")},
        {QStringLiteral("a\\b"), QStringLiteral("Site")},
        {QString::fromUtf8("a\0b", 3), QStringLiteral("Site")},
        {QStringLiteral("."), QStringLiteral("Site")},
        {QStringLiteral(".."), QStringLiteral("Site")},
        {QString(), QStringLiteral("Site")},
        {QStringLiteral("Form"), QStringLiteral("../..")},
        {QStringLiteral("Form"), QStringLiteral("..")},
        {QStringLiteral("Form"), QStringLiteral(".")},
        {QStringLiteral("Form"), QStringLiteral("/tmp")},
        {QStringLiteral("Form"), QStringLiteral("x/../../y")},
        {QStringLiteral("Form"), QStringLiteral("back\\slash")},
        {QStringLiteral("Form"), QString()},
    };
    // Each case must fail with a reason, an empty filePath and page 0.
    for (const auto &c : cases) {
        const PDFCreator creator = make(rows(2), c.title, c.folder);
        EXPECT_TRUE(creator.result().isFailed()) << c.title.toStdString() << " in " << c.folder.toStdString();
        EXPECT_FALSE(creator.result().reason().isEmpty());
        EXPECT_TRUE(creator.filePath().isEmpty());
        EXPECT_EQ(creator.currentPage(), 0);
    }
    // Nothing at all is written under the documents folder, nor is escape.pdf written in the
    // temporary folder.
    EXPECT_EQ(allFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(tempPath() + "/escape.pdf"));
}

TEST_F(PDFCreatorFileTest, NothingIsWrittenUntilTheDocumentsFolderIsKnown)
{
    // With an empty documents root, creation fails, and its reason names Documents.
    PDFCreator::setDocumentsRoot(QString());
    const PDFCreator creator = make(rows(1), QStringLiteral("Form"), QStringLiteral("Site"));
    EXPECT_TRUE(creator.result().isFailed());
    EXPECT_TRUE(creator.result().reason().contains("Documents"));
    EXPECT_EQ(allFiles(), QStringList());
}

TEST_F(PDFCreatorFileTest, TheSameNamesAgainReplaceTheFile)
{
    // The first creator is a temporary that is dropped at once, but its file stays. The second,
    // with the same names, must replace it rather than add a second file.
    make({PDFModel(QStringLiteral("Version"), QStringLiteral("Alpha"))}, QStringLiteral("Form"),
         QStringLiteral("Site"));
    const PDFCreator second = make({PDFModel(QStringLiteral("Version"), QStringLiteral("Beta"))},
                                   QStringLiteral("Form"), QStringLiteral("Site"));
    ASSERT_TRUE(second.result().isWritten());
    const QString text = PDFTools::pageText(PDFTools::words(pdfPath("Site", "Form")), 1);
    EXPECT_TRUE(text.contains("Beta"));
    EXPECT_FALSE(text.contains("Alpha"));
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Site/Form.pdf")});
}

TEST_F(PDFCreatorFileTest, AFailedWriteReportsWhyAndLeavesTheOldFileByteForByte)
{
    make(rows(2), QStringLiteral("Form"), QStringLiteral("Site"));
    const QString path = pdfPath("Site", "Form");
    const QByteArray before = PDFTools::readFile(path);
    ASSERT_FALSE(before.isEmpty());
    {
        // The size limit lasts only for this block. The 40-row document outgrows 1000 bytes, the
        // write fails, and its reason names the target path.
        const FileSizeLimit limit(1000);
        const PDFCreator second = make(rows(40), QStringLiteral("Form"), QStringLiteral("Site"));
        EXPECT_TRUE(second.result().isFailed());
        EXPECT_TRUE(second.result().reason().contains(path)) << second.result().reason().toStdString();
    }
    // Once the limit is gone, the old file must still hold its earlier bytes exactly, so a failed
    // write leaves no partial file in its place.
    EXPECT_EQ(PDFTools::readFile(path), before);
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Site/Form.pdf")});
}

TEST_F(PDFCreatorFileTest, AFolderThatCannotBeMadeIsAFailure)
{
    QDir().mkpath(documents() + "/PDF");
    // A plain file named Blocked stands where the folder would go, so the folder cannot be made,
    // and only that file remains afterwards.
    QFile blocker(documents() + "/PDF/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PDFCreator creator = make(rows(1), QStringLiteral("Form"), QStringLiteral("Blocked"));
    EXPECT_TRUE(creator.result().isFailed());
    EXPECT_FALSE(creator.result().reason().isEmpty());
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Blocked")});
}

TEST_F(PDFCreatorFileTest, WithoutTitleOrFolderNothingIsMadeAndLaterOperationsDoNothing)
{
    // A real file where the fallback names point.
    make(rows(2), QStringLiteral("Generated PDF"), QStringLiteral("PDF"));
    const QString fallbackPath = pdfPath("PDF", "Generated PDF");
    const QByteArray before = PDFTools::readFile(fallbackPath);
    ASSERT_FALSE(before.isEmpty());

    // Each pair leaves one name out. The result is unchanged rather than failed, but still carries
    // a reason.
    for (const auto &[title, folder] :
         {std::pair<std::optional<QString>, std::optional<QString>>{std::nullopt, QStringLiteral("Site")},
          {QStringLiteral("Form"), std::nullopt}}) {
        PDFCreator creator(rows(3), title, folder, PDFFont(PDFFont::small), solid(Qt::blue), std::nullopt, std::nullopt,
                           std::nullopt);
        EXPECT_EQ(creator.result().status(), PDFResult::unchanged);
        EXPECT_FALSE(creator.result().reason().isEmpty());
        // The creator reports the fallback names, no data list and page 0, and it reports the
        // large font even though the small one was passed in.
        EXPECT_EQ(creator.pdfTitle(), QStringLiteral("Generated PDF"));
        EXPECT_EQ(creator.folderName(), QStringLiteral("PDF"));
        EXPECT_FALSE(creator.dataList().has_value());
        EXPECT_EQ(creator.currentPage(), 0);
        EXPECT_EQ(creator.pdfFont(), PDFFont(PDFFont::large));

        // Even with a page set, every later operation writes nothing, so the real file at the
        // fallback path keeps its bytes.
        creator.setCurrentPage(2);
        EXPECT_FALSE(creator.insertSearchText().isWritten());
        EXPECT_FALSE(creator.insertVideo(QStringLiteral("video")).isWritten());
        EXPECT_FALSE(creator.insertStamp(solid(Qt::red)).isWritten());
        EXPECT_FALSE(creator.insertLogo(solid(Qt::red), 0).isWritten());
        EXPECT_FALSE(creator.insertImage(solid(Qt::red), QStringLiteral("x")).isWritten());
        EXPECT_FALSE(creator.insertWatermark(QStringLiteral("DRAFT")).isWritten());
        creator.setSignImage(solid(Qt::red));
        EXPECT_FALSE(creator.result().isWritten());
    }
    EXPECT_EQ(PDFTools::readFile(fallbackPath), before);
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/PDF/Generated PDF.pdf")});
}

TEST_F(PDFCreatorFileTest, OperationsFollowTheNamesAsTheyStandWhenTheyRun)
{
    PDFCreator creator = make(rows(2), QStringLiteral("Form"), QStringLiteral("Site"));
    const QByteArray before = PDFTools::readFile(pdfPath("Site", "Form"));
    creator.setPdfTitle(QStringLiteral("Renamed"));
    // The operation uses the title as it stands now, Site/Renamed.pdf, which was never written, so
    // it fails and names that path, while Form.pdf stays untouched.
    const PDFResult result = creator.insertSearchText();
    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.path(), pdfPath("Site", "Renamed"));
    EXPECT_EQ(PDFTools::readFile(pdfPath("Site", "Form")), before);

    // A title set later is held to the same rules as at construction: "../Form" is refused and
    // nothing new appears.
    creator.setPdfTitle(QStringLiteral("../Form"));
    EXPECT_TRUE(creator.insertSearchText().isFailed());
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Documents/PDF/Site/Form.pdf")});
}

TEST_F(PDFCreatorFileTest, PageGeometryIsComputedOnFirstReadAndKeptOnceWritten)
{
    PDFCreator creator = make({}, QStringLiteral("Form"), QStringLiteral("Site"));
    creator.setMarginPoint(QPointF(7, 9));
    // The margin size is twice the margin point, read the first time: (7,9) gives (14,18). Later
    // changes to the point leave the size as it was.
    EXPECT_EQ(creator.marginSize(), QSizeF(14, 18));
    creator.setMarginPoint(QPointF(1, 1));
    EXPECT_EQ(creator.marginSize(), QSizeF(14, 18)); // computed once

    PDFCreator other = make({}, QStringLiteral("Other"), QStringLiteral("Site"));
    // The defaults are a 612 by 792 page with a margin point of (10,10), giving a margin size of
    // (20,20).
    EXPECT_EQ(other.pageWidth(), 612);
    EXPECT_EQ(other.pageHeight(), 792);
    EXPECT_EQ(other.pageRect(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(other.marginPoint(), QPointF(10, 10));
    EXPECT_EQ(other.marginSize(), QSizeF(20, 20));
    other.setPageWidth(500);
    // The rectangle was already read at 612 wide, so it keeps that width even though pageWidth now
    // reports 500.
    EXPECT_EQ(other.pageRect(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(other.pageWidth(), 500);
}

// Run by the test below in a process of its own, on a platform without
// fonts: tells what making a form's PDF, and its rows as flowing text, gave.
TEST(PDFWithoutFontsChild, DISABLED_MakeAFormPDF)
{
    // The documents folder comes from the environment that the parent test sets.
    PDFCreator::setDocumentsRoot(qEnvironmentVariable("PELORA_NO_FONTS_DOCUMENTS"));
    const PDFCreator creator({PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))}, QStringLiteral("Form"),
                             QStringLiteral("Site"), PDFFont(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Each result is printed as "label|value" on its own line, for the parent test to match in the
    // output.
    std::printf("%s|%s\n", creator.result().isFailed() ? "failed" : "not failed",
                qPrintable(creator.result().reason()));
    const QByteArray table = PDFCreator::renderTablePDF({PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))},
                                                        std::nullopt, std::nullopt, std::nullopt,
                                                        QStringLiteral("Site"), std::nullopt);
    std::printf("table bytes|%lld\n", static_cast<long long>(table.size()));
    PDFCreator text({PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))}, std::nullopt, std::nullopt, PDFFont(),
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The flowing text is prepared from a creator made without title or folder, with its rows set
    // afterwards.
    text.setDataList(QList<PDFModel>{PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))});
    std::printf("text bytes|%lld\n", static_cast<long long>(text.prepareData().size()));
}

TEST(PDFWithoutFontsTest, AFormPDFWhoseFontsCannotBeLoadedIsRefusedWithTheReason)
{
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The minimal platform gives the child process no fonts. The child reruns this binary with
    // only the child test selected.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    environment.insert(QStringLiteral("PELORA_NO_FONTS_DOCUMENTS"), documents.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PDFWithoutFontsChild.DISABLED_MakeAFormPDF")});
    // The parent waits up to 60 seconds for the child to finish.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    // The form must fail with the font reason, and both the table and the flowing text must come
    // out as zero bytes.
    EXPECT_TRUE(said.contains(QStringLiteral("failed|The fonts for PDFs could not be loaded"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("table bytes|0\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("text bytes|0\n"))) << said.toStdString(); // the flowing text too
    // No file may appear anywhere under the child's documents folder.
    EXPECT_EQ(filesBelow(documents.path()), QStringList());
}

} // namespace
