/*
 * Tests the free-text scan row of a form. Pressing scan opens a document camera, and saving its
 * pages sends them to a text recognizer. The recognized text then appears on a sheet, and pressing
 * OK on that sheet writes the text into the row's checked-in value. Most tests answer through the
 * fixture's `recognizer`, which records each request and replies when told to. The last two tests
 * install DesktopTextRecognizer and read pages drawn with QPainter. Together the tests cover how
 * lines and pages are joined, the spinner shown while reading, empty scans, failures, console
 * output and the camera's buttons.
 */
#include "ScanTestSupport.h"

#include "ConsoleLog.h"
#include "DesktopTextRecognizer.h"
#include "PageTextProcess.h"
#include "SpinnerViewController.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Fixture for a form of one ScanText row, with the model kept so a test can read what the row ends
// up holding.
class TextScanTest : public ScanFormTest {
protected:
    // Builds a form whose only row is ScanText and seeds it with `value` when one is given, so a
    // test that expects nothing to be handed over can check that the seed survives. The row's view
    // is control 0 because it is the only row.
    PeloraScanTextView *showTextRow(std::optional<QString> value = std::nullopt)
    {
        model = row(PeloraRowInputTypes::ScanText, QStringLiteral("Notes"));
        if (value)
            model->inputType()->setCheckedInValue(value);
        showForm({model});
        return control<PeloraScanTextView>(0);
    }
    // Reads the row's current checked-in value, which pressing OK on the recognized-text sheet is
    // expected to replace.
    std::optional<QString> value() const { return model->inputType()->checkedInValue(); }

    // Maps the widget's origin into `screen`'s coordinates, so buttons with different parents can
    // be compared in one frame.
    static QRect inScreen(QWidget *screen, QWidget *w) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); }
    static double centreX(QWidget *screen, QWidget *w)
    {
        const QRect r = inScreen(screen, w);
        // QRect::right() is left + width - 1, so a widget 100 px wide at x 0 has a centre of 49.5;
        // the callers' 2 px tolerance absorbs this.
        return (r.left() + r.right()) / 2.0;
    }

    // A printed page: each line in a large sans-serif font on white.
    static QImage printedPage(const QStringList &lines)
    {
        // The height grows by 120 px per line, so two lines give 440 px. The baselines fall at 160
        // and 280, leaving a white margin around the text.
        QImage page(1000, 200 + 120 * static_cast<int>(lines.size()), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(64);
        p.setFont(font);
        p.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(100, 160 + 120 * static_cast<int>(i), lines.at(i));
        return page;
    }

    // Reads the pages with the real engine, through the row and its screen,
    // and waits for what it has to say.
    AlertController *scanWithTheEngine(PeloraScanTextView *view, const QList<QImage> &pages)
    {
        // Installed as the shared recognizer before the scan starts, so this scan is read by the
        // desktop engine.
        TextRecognizer::setShared(std::make_shared<DesktopTextRecognizer>());
        pressScan(view);
        savePages(pages);
        // Until it has said something, or closed without a word.
        static_cast<void>(QTest::qWaitFor(
            [this] { return AlertController::presentedAlert() || !shown<FreeTextScanViewController>(); }, 120000));
        // The wait's result is dropped: on a timeout, or when the screen closes with nothing to
        // say, the returned alert is null and the caller's assertion reports it.
        settleUi();
        return AlertController::presentedAlert();
    }

    // Shared ownership keeps the row alive, so value() still works after the first test deletes
    // the form.
    std::shared_ptr<PeloraFormModel> model;
};

} // namespace

// Lines of one page are joined by one newline and pages by a blank line. A page without text adds
// nothing, so {"one"}, {}, {"three", "four"} gives "one\n\nthree\nfour" rather than a double gap.
TEST_F(TextScanTest, TheLinesOfAPageAndThePagesOfAScanAreKeptApart)
{
    struct Case {
        const char *name;
        QList<QStringList> pages;
        QString text;
    };
    const Case cases[] = {
        {"two lines", {{"Hello", "World"}}, "Hello\nWorld"},
        {"two pages", {{"AB"}, {"CD"}}, "AB\n\nCD"},
        {"a middle page without text", {{"one"}, {}, {"three", "four"}}, "one\n\nthree\nfour"},
    };
    // Each case shows a fresh form and deletes it at the end, so the next case's control 0 is its
    // own row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PeloraScanTextView *view = showTextRow();
        scanPages(view, static_cast<int>(c.pages.size()));
        ASSERT_TRUE(recognizer->isPending());
        // All pages of a scan go to the recognizer in a single request.
        EXPECT_EQ(recognizer->requests.last().size(), c.pages.size());
        recognizer->answerLines(c.pages);
        settleUi();

        AlertController *sheet = AlertController::presentedAlert();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->alertTitle(), "Recognized Text");
        EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
        EXPECT_EQ(sheet->message(), c.text);
        EXPECT_EQ(titles(sheet), (QStringList{"Retry", "OK"}));
        EXPECT_EQ(shown<FreeTextScanViewController>(), nullptr) << "the screen closes before the sheet";
        press("OK");
        EXPECT_EQ(value(), c.text);
        layout->removeWidget(form);
        delete form;
    }
}

// Pages of widths 10, 20 and 30 mark the order, so checking the first and last widths shows the
// request kept the order the pages were added in.
TEST_F(TextScanTest, ThePagesAreReadUnderTheSpinnerInTheOrderTheyWereAdded)
{
    PeloraScanTextView *view = showTextRow();
    pressScan(view);
    savePages(
        {picture(Qt::white, QSize(10, 10)), picture(Qt::white, QSize(20, 20)), picture(Qt::white, QSize(30, 30))});
    ASSERT_EQ(recognizer->requests.size(), 1);
    const QList<QImage> pages = recognizer->requests.first();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.at(0).width(), 10);
    EXPECT_EQ(pages.at(2).width(), 30);

    FreeTextScanViewController *screen = shown<FreeTextScanViewController>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->spinner(), nullptr);
    EXPECT_TRUE(screen->spinner()->isVisible());
    // The spinner covers the whole screen while reading, and the camera has already closed.
    EXPECT_EQ(screen->spinner()->geometry(), screen->rect());
    EXPECT_EQ(shown<DocumentCameraViewController>(), nullptr);

    recognizer->answerLines({{"a"}, {"b"}, {"c"}});
    settleUi();
    // Once the answer arrives the spinner is removed, not just hidden, so the pointer becomes
    // null.
    EXPECT_EQ(screen->spinner(), nullptr);
    press("OK");
    EXPECT_EQ(value(), "a\n\nb\n\nc");
}

// When every page comes back without text, no sheet appears, the screen closes, the confirm
// handler is never called and the seeded value stays.
TEST_F(TextScanTest, AScanWithoutTextClosesTheScreenAndHandsOverNothing)
{
    PeloraScanTextView *view = showTextRow(QStringLiteral("kept"));
    int confirmed = 0;
    scanPages(view, 2);
    // Replaces the handler after the scan is saved so that any hand-over would be counted.
    view->freeTextScanViewController()->confirmHanler = [&confirmed](const std::optional<QString> &) { ++confirmed; };
    recognizer->answerLines({{}, {}});
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_EQ(shown<FreeTextScanViewController>(), nullptr);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(value(), "kept");
}

// One page read and another failed: the whole scan fails with the failing page's reason, and the
// words from the readable page are not handed over.
TEST_F(TextScanTest, AFailureSaysWhyAndHandsOverNothingOfThePagesThatWereRead)
{
    PeloraScanTextView *view = showTextRow(QStringLiteral("kept"));
    scanPages(view, 2);
    recognizer->answer({RecognizedPage{{"private words"}, QString()},
                        RecognizedPage{{}, QStringLiteral("The language data is missing.")}});
    settleUi();
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Text not recognized");
    EXPECT_EQ(alert->message(), "The language data is missing.");
    EXPECT_EQ(titles(alert), QStringList{"OK"});
    press("OK");
    EXPECT_EQ(value(), "kept");
}

TEST_F(TextScanTest, TheConsoleGetsCountsNeverTheText)
{
    PeloraScanTextView *view = showTextRow();
    ConsoleLog::Capture console;
    scanPages(view, 3);
    recognizer->answerLines({{"Account 12345678", "PIN 9876"}, {}, {"Jane Doe"}});
    settleUi();
    press("OK");
    // Exactly one line is logged: 3 lines in all (2 + 0 + 1), found on 2 of the 3 pages, with none
    // of the text itself.
    EXPECT_EQ(console.lines(), QStringList{"Scanned 3 lines on 2 of 3 pages"});
    for (const QString &line : console.lines()) {
        EXPECT_FALSE(line.contains("12345678"));
        EXPECT_FALSE(line.contains("Jane"));
    }
}

// Without a camera only "add picture" shows, centred. Save stays disabled while the scan holds no
// pages, and Return then sends nothing to the recognizer.
TEST_F(TextScanTest, TheDocumentCameraSavesOnlyPagesItHas)
{
    picker->hasCamera = false;
    PeloraScanTextView *view = showTextRow();
    pressScan(view);
    DocumentCameraViewController *camera = shown<DocumentCameraViewController>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->takePhotoButton()->isVisible()) << "no camera connected";
    EXPECT_TRUE(camera->addPictureButton()->isVisible());
    EXPECT_NEAR(centreX(camera, camera->addPictureButton()), camera->width() / 2.0, 2) << "alone, in the middle";
    EXPECT_FALSE(camera->saveButton()->isEnabled());
    QTest::keyClick(camera, Qt::Key_Return);
    settleUi();
    EXPECT_FALSE(recognizer->isPending()) << "nothing to save";

    // A file without a picture is said so and adds nothing.
    QTest::mouseClick(camera->addPictureButton(), Qt::LeftButton);
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests.at(0).source, MediaPicker::SourceType::PhotoLibrary);
    // The picker is asked to scale each picture to the size the text process reads.
    EXPECT_EQ(picker->requests.at(0).longestPictureSide, PageTextProcess::longestSide) << "a page is read for its text";
    MediaPicker::Info unreadable;
    unreadable.failure = QStringLiteral("\"page.txt\" holds no picture this app can read.");
    // A failure from the picker brings an alert and leaves the page count at zero.
    picker->finishWith(unreadable);
    settleUi();
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Page not added");
    press("OK");
    EXPECT_EQ(camera->scan().pageCount(), 0);
    EXPECT_FALSE(camera->saveButton()->isEnabled());

    // With a camera, a photo is a page.
    picker->hasCamera = true;
    // Escape closes the camera, and the next scan opens a new one that sees the camera now
    // present.
    QTest::keyClick(camera, Qt::Key_Escape);
    settleUi();
    pressScan(view);
    camera = shown<DocumentCameraViewController>();
    ASSERT_NE(camera, nullptr);
    {
        const QRect take = inScreen(camera, camera->takePhotoButton());
        const QRect add = inScreen(camera, camera->addPictureButton());
        // The take-photo button sits left of add-picture, and the two together are centred within
        // 2 px.
        EXPECT_LT(take.right(), add.left());
        EXPECT_NEAR((take.left() + add.right()) / 2.0, camera->width() / 2.0, 2) << "the two, in the middle";
    }
    ASSERT_TRUE(camera->takePhotoButton()->isVisible());
    QTest::mouseClick(camera->takePhotoButton(), Qt::LeftButton);
    EXPECT_EQ(picker->requests.last().source, MediaPicker::SourceType::Camera);
    picker->pickImage(picture(Qt::white));
    settleUi();
    EXPECT_EQ(camera->scan().pageCount(), 1);
    EXPECT_EQ(camera->scan().imageOfPage(0).format(), QImage::Format_Grayscale8) << "kept as the engine reads it";
    EXPECT_TRUE(camera->saveButton()->isEnabled());
    // Return saves, as "Save" does.
    QTest::keyClick(camera, Qt::Key_Return);
    settleUi();
    EXPECT_TRUE(recognizer->isPending());
}

TEST_F(TextScanTest, TheEngineReadsARenderedTwoLinePage)
{
    PeloraScanTextView *view = showTextRow();
    AlertController *sheet = scanWithTheEngine(view, {printedPage({"Hello", "World"})});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), "Recognized Text");
    EXPECT_EQ(sheet->message(), "Hello\nWorld");
    press("OK");
    EXPECT_EQ(value(), "Hello\nWorld");
}

TEST_F(TextScanTest, WithoutLanguageDataTheEngineSaysWhy)
{
    // Points TESSDATA_PREFIX at an empty folder so the engine finds no language data. The old
    // value is put back before any assertion, so a failing ASSERT cannot leave the environment
    // changed, and an empty old value is treated as unset.
    QTemporaryDir empty;
    const QByteArray previous = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    PeloraScanTextView *view = showTextRow(QStringLiteral("kept"));
    AlertController *alert = scanWithTheEngine(view, {printedPage({"Hello"})});
    if (previous.isEmpty())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", previous);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Text not recognized");
    EXPECT_TRUE(alert->message().contains("eng.traineddata")) << alert->message().toStdString();
    EXPECT_TRUE(alert->message().contains("tesseract-ocr-eng"));
    press("OK");
    EXPECT_EQ(value(), "kept");
}
