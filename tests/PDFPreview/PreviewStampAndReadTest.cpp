#include "PreviewTestSupport.h"

#include "AlertController.h"
#include "DocumentsHandler.h"
#include "IdleTimer.h"
#include "PDFDocumentFile.h"
#include "PDFPreviewEditor.h"
#include "StampListLocalStore.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QColor stampRed(230, 20, 20);

class PreviewStampTest : public PreviewTest {
protected:
    // A form of two table pages followed by two picture pages (Author 2).
    QString makeFormWithPictures(int *tablePages)
    {
        QList<PDFModel> rows;
        for (int i = 0; i < 30; ++i)
            rows.append(PDFModel(QStringLiteral("Question %1").arg(i + 1), QStringLiteral("Answer %1").arg(i + 1)));
        PDFCreator creator(rows, QStringLiteral("Site visit 1"), QStringLiteral("Site checks"), PDFFont::large,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        *tablePages = creator.currentPage();
        QImage green(300, 300, QImage::Format_RGB32);
        green.fill(QColor(0, 160, 0));
        QImage blue(300, 300, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 200));
        creator.insertImage(green, QStringLiteral("Gate"));
        creator.insertImage(blue, QStringLiteral("Dock"));
        return root.documents() + "/PDF/Site checks/Site visit 1.pdf";
    }
    void storeStamp(const QString &name)
    {
        QImage picture(190, 110, QImage::Format_RGB32);
        picture.fill(stampRed);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        Stamp stamp;
        stamp.stampName = name;
        stamp.stampImage = png;
        ASSERT_FALSE(StampListLocalStore().save(stamp));
    }
    // Which pages carry the stamp's red where the stamp goes.
    static QList<int> stampedPages(const QString &path)
    {
        QList<int> stamped;
        const QList<QImage> pages = PDFTools::renderAll(path);
        for (int i = 0; i < pages.size(); ++i) {
            const QRectF where = PDFPreviewEditor::stampRect(pages[i].size());
            if (PDFTools::isMostly(pages[i], where.toRect().adjusted(4, 4, -4, -4), stampRed, 0.9, 40))
                stamped.append(i);
        }
        return stamped;
    }
};

TEST_F(PreviewStampTest, TheStampGoesOnTheLastFormPageBeforeThePicturePages)
{
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    ASSERT_GE(tablePages, 2);
    ASSERT_EQ(PDFTools::info(path).value("Author"), "2");
    storeStamp("Approved");
    storeStamp("Rejected");
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    const int pages = screen->pageCount();

    press("previewStamp");
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), "Stamp");
    EXPECT_EQ(sheet->message(), "Please Select a Stamp");
    QStringList titles;
    for (const AlertAction &action : sheet->actions())
        titles.append(action.title);
    EXPECT_EQ(titles, (QStringList{"Approved", "Rejected", "Dismiss"}));
    sheet->pressAction("Approved");
    settleUi();

    EXPECT_TRUE(screen->stampImage().has_value());
    EXPECT_EQ(stampedPages(path), QList<int>{tablePages - 1});
    EXPECT_EQ(PDFTools::pageCount(path), pages);
    EXPECT_EQ(PDFTools::qpdfCheck(path), "");
    // The stamp lies over the page: its text is still text.
    EXPECT_TRUE(PDFTools::pageText(PDFTools::words(path), tablePages).contains("Question"));
    // The screen shows the stamped file.
    EXPECT_EQ(screen->pageCount(), pages);
    EXPECT_TRUE(drawn(screen));
}

TEST_F(PreviewStampTest, AnAuthorThatCountsNoPicturePagesOfTheDocumentStampsTheLastPage)
{
    struct Case {
        int pages;
        std::optional<QString> author;
        int expected;
    };
    const QList<Case> cases{
        {5, QStringLiteral("2"), 2},  {5, QStringLiteral("+1"), 3},  {5, std::nullopt, 4},
        {5, QStringLiteral("0"), 4},  {5, QStringLiteral("4"), 0},   {5, QStringLiteral("5"), 4},
        {5, QStringLiteral("60"), 4}, {5, QStringLiteral("-1"), 4},  {5, QStringLiteral("Ann Smith"), 4},
        {5, QStringLiteral(" 2"), 4}, {5, QStringLiteral("0x2"), 4}, {5, QStringLiteral(""), 4},
        {1, QStringLiteral("1"), 0},  {0, QStringLiteral("0"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 pages, Author %2").arg(c.pages).arg(c.author.value_or("(none)")).toStdString());
        EXPECT_EQ(PDFPreviewEditor::lastFormPageIndex(c.pages, c.author), c.expected);
    }

    // An imported PDF whose Author is a person's name: the last page.
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    QString error;
    auto document = PDFDocumentFile::open(path, &error);
    ASSERT_TRUE(document) << error.toStdString();
    document->setInfoText("/Author", QStringLiteral("Ann Smith"));
    ASSERT_TRUE(document->writeTo(path, &error)) << error.toStdString();
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(stampRed);
    ASSERT_TRUE(PDFPreviewEditor::stampLastFormPage(path, QString(), stamp).isWritten());
    EXPECT_EQ(stampedPages(path), QList<int>{PDFTools::pageCount(path) - 1});
}

TEST_F(PreviewStampTest, StampingALockedFileAsksThePasswordAndKeepsTheLock)
{
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Site visit 1.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    storeStamp("Approved");
    auto *screen = open("Site checks", "Site visit 1.pdf");
    // Not now: the page stays empty.
    ASSERT_NE(AlertController::presentedAlert(), nullptr);
    AlertController::presentedAlert()->pressAction("Cancel");
    settleUi();

    press("previewStamp");
    AlertController::presentedAlert()->pressAction("Approved");
    settleUi();
    // The stamping waits for the password.
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->alertTitle(), "Enter the PDF password");
    QTest::keyClicks(prompt->textFields().first(), "s3cret");
    prompt->pressAction("Submit");
    settleUi();
    EXPECT_GT(screen->pageCount(), 0);

    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(path));
    EXPECT_EQ(PDFTools::run("qpdf", {"--check", "--password=s3cret", path}).exitCode, 0);
    QTemporaryDir dir;
    const QString copy = dir.filePath("open.pdf");
    PDFTools::run("qpdf", {"--password=s3cret", "--decrypt", path, copy});
    EXPECT_EQ(stampedPages(copy), QList<int>{tablePages - 1});
}

TEST_F(PreviewStampTest, NoStampsOffersOnlyDismissAndAMissingFileIsNotStamped)
{
    auto *screen = open("Site checks", "Nothing here.pdf");
    press("previewStamp");
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 1);
    EXPECT_EQ(sheet->actions().first().title, "Dismiss");
    sheet->pressAction("Dismiss");
    settleUi();
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(stampRed);
    screen->stampPage(stamp, QStringLiteral("Site checks"), QStringLiteral("Nothing here.pdf"));
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/PDF/Site checks/Nothing here.pdf"));
}

class PreviewReadAloudTest : public PreviewTest {};

TEST_F(PreviewReadAloudTest, ReadPDFSpeaksTheSubjectInEnglishAndStopsOnATapOrWhenLeaving)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *read = find<QPushButton>("Read PDF");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isVisible());
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_EQ(read->accessibleName(), " Read PDF");
    EXPECT_EQ(read->size(), QSize(85, 44));
    EXPECT_EQ(screen->width() - read->geometry().right() - 1, 15);
    EXPECT_FALSE(IdleTimer::isDisabled());

    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_EQ(speech->spoken.size(), 1);
    EXPECT_EQ(speech->spoken.first().text, "Question 1:Answer 1,Question 2:Answer 2,Question 3:Answer 3");
    EXPECT_EQ(speech->spoken.first().language, "en-US");
    EXPECT_DOUBLE_EQ(speech->spoken.first().rate, 0.45);
    EXPECT_TRUE(screen->isPDFPlaying());
    EXPECT_EQ(read->text(), "Stop");
    EXPECT_TRUE(IdleTimer::isDisabled());

    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(speech->stops, 1);
    EXPECT_FALSE(screen->isPDFPlaying());
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_FALSE(IdleTimer::isDisabled());

    // Each reading has a synthesizer of its own; leaving stops it at once.
    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(speech->spoken.size(), 2);
    leave();
    EXPECT_EQ(speech->stops, 2);
    EXPECT_FALSE(IdleTimer::isDisabled());
}

TEST_F(PreviewReadAloudTest, SpeechEndingByItselfKeepsStopUntilTapped)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *read = find<QPushButton>("Read PDF");
    QTest::mouseClick(read, Qt::LeftButton);
    auto *voice = dynamic_cast<RecordingSpeechSynthesizer *>(screen->synthesizer());
    ASSERT_NE(voice, nullptr);
    voice->finishSpeaking();
    EXPECT_EQ(read->text(), "Stop");
    EXPECT_FALSE(IdleTimer::isDisabled());
    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_EQ(speech->spoken.size(), 1);
}

TEST_F(PreviewReadAloudTest, NoButtonWithoutAnEnglishLanguageASubjectOrAnOpenDocument)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    makeTextPDF("Site checks", "No subject", 1);
    makeFormPDF("Site checks", "Locked", 3);
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Locked.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    const auto readShown = [&](PeloraPDFPreviewViewController *screen) {
        auto *read = screen->findChild<QPushButton *>("Read PDF");
        return read && read->isVisible();
    };

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    EXPECT_FALSE(readShown(screen));
    leave();

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    screen = open("Site checks", "No subject.pdf");
    ASSERT_TRUE(drawn(screen));
    EXPECT_FALSE(readShown(screen));
    leave();

    // A locked file: only once the password opened it.
    screen = open("Site checks", "Locked.pdf");
    EXPECT_FALSE(readShown(screen));
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    QTest::keyClicks(prompt->textFields().first(), "s3cret");
    prompt->pressAction("Submit");
    settleUi();
    EXPECT_TRUE(readShown(screen));
}

} // namespace
