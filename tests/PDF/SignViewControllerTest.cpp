// The PDF screen driven as a person drives it, down to the files it leaves
// and what the real PDF tools read in them.
#include "SignScreenFixture.h"

#include "BusyOverlay.h"
#include "DocumentsHandler.h"
#include "PeloraPDFViewController.h"

#include <QPdfDocument>
#include <QPdfView>

using namespace pdftest;

namespace {

// Probes are in PDF points on the foot page; renders at 144 dpi are twice 72, so e.g. stampProbe
// becomes the pixel rectangle (400, 1320, 120, 180).
const QRectF stampProbe(200, 660, 60, 90);      // stamp, clear of the signature
// inkIn is given scale 2 and does the points-to-pixels doubling itself.
const QRectF signatureProbe(440, 640, 70, 114); // the left of the signature, right of the stamp

} // namespace

TEST_F(SignScreenTest, GeneratePDFWritesTheBrandedFileAndShowsIt)
{
    // Two stored stamps let the sheet's order be checked; the branding adds the watermark, a green
    // logo and the letterhead text.
    storeStamp(QStringLiteral("Approved"), Qt::red);
    storeStamp(QStringLiteral("Rejected"), Qt::blue);
    storeBranding(QStringLiteral("CONFIDENTIAL"), Qt::green);
    // Three rows, "Field 1"/"Answer 1" to "Field 3"/"Answer 3", with formId "Site visit" in
    // template "Inspection".
    SignViewController *screen = open(formRows(3));
    EXPECT_EQ(screen->title(), "Signature");
    ASSERT_EQ(screen->form()->submitButton()->text(), "Generate PDF");

    drawSignature(screen);
    // The stamp sheet offers every stored stamp, then "Dismiss".
    QTest::mouseClick(barButton(QStringLiteral("stampButton")), Qt::LeftButton);
    settleUi();
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), "Stamp");
    EXPECT_EQ(sheet->message(), "Please Select a Stamp");
    EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
    QStringList titles;
    for (const AlertAction &action : sheet->actions())
        titles << action.title;
    // Stored stamps come in store order and "Dismiss" is appended last.
    EXPECT_EQ(titles, QStringList({"Approved", "Rejected", "Dismiss"}));
    ASSERT_TRUE(sheet->pressAction(QStringLiteral("Approved")));
    settleUi();
    ASSERT_TRUE(screen->stampImage().has_value());

    // press clicks and steps the clock 0.15 s, so the button acts before the next line.
    press(screen->form()->submitButton());
    // Busy while the worker writes: the overlay is up and the button off.
    if (screen->isGenerating()) {
        // These checks run only if the worker was still going right after the press; a fast worker
        // may already have finished.
        BusyOverlay *overlay = BusyOverlay::current(window.get());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->message(), "Generating PDF...");
        EXPECT_FALSE(screen->form()->submitButton()->isEnabled());
    }
    // Polls for up to 30 s until isGenerating is false; settling then lets the overlay be removed
    // and the button re-enabled.
    ASSERT_TRUE(waitUntilDone(screen));
    settleUi();
    EXPECT_EQ(BusyOverlay::current(window.get()), nullptr);
    EXPECT_TRUE(screen->form()->submitButton()->isEnabled());
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);

    const QString path = pdfPath("Inspection", "Site visit");
    // The recording presenter lists every path it was asked to show: exactly one, the new PDF.
    ASSERT_EQ(presenter->paths, QStringList({path}));
    // An empty string from qpdfCheck is the passing result.
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
    const QString text = allText(path);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("Field %1").arg(i))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("Answer %1").arg(i))) << i;
    }
    EXPECT_TRUE(text.contains("Acme Inspections"));
    // The Subject metadata joins each row as name:answer, separated by commas, in row order.
    EXPECT_EQ(PDFTools::info(path).value("Subject"), "Field 1:Answer 1,Field 2:Answer 2,Field 3:Answer 3");
    // The watermark is drawn, and no part of the text: no text of the page
    // holds its capitals.
    EXPECT_GT(watermarkInk(path), 300);
    for (const QChar c : QStringLiteral("CONDETL"))
        EXPECT_FALSE(text.contains(c)) << QString(c).toStdString();

    // The stamp and signature sit on the last page, rendered at 144 dpi to match the doubled
    // probes.
    const int last = PDFTools::pageCount(path);
    const QImage foot = renderPage(path, last, 144);
    EXPECT_TRUE(
        PDFTools::isMostly(foot, QRectF(stampProbe.topLeft() * 2, stampProbe.size() * 2).toRect(), Qt::red, 0.8, 60));
    // More than 200 pixels darker than gray 200 inside the signature probe.
    EXPECT_GT(inkIn(foot, signatureProbe, 2), 200);
    const QImage first = renderPage(path, 1, 72);
    // At 72 dpi pixels equal points, so the green logo is looked for directly at (40, 40, 60, 60).
    EXPECT_TRUE(PDFTools::isMostly(first, QRect(40, 40, 60, 60), Qt::green, 0.8, 60)); // logo
    // Leaving for the preview is no closing.
    EXPECT_TRUE(delegate->closed.empty());
}

// A PDF already there (here a locked one, as the PDFs tab leaves it) is
// replaced only after "Replace"; "Cancel" writes nothing and shows nothing.
TEST_F(SignScreenTest, AnExistingPDFIsReplacedOnlyAfterTheQuestion)
{
    const QString path = pdfPath("Inspection", "Site visit");
    SignViewController *screen = open(formRows(2));
    press(screen->form()->submitButton());
    ASSERT_TRUE(waitUntilDone(screen));
    settleUi();
    ASSERT_EQ(presenter->paths, QStringList({path})); // no question for a new file
    // lockPDF reports failure as an optional error, so empty means the file is now
    // password-locked; its bytes are kept to prove Cancel leaves it untouched.
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Site visit.pdf"), QStringLiteral("Inspection"), "secret"));
    QFile locked(path);
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    const QByteArray before = locked.readAll();
    locked.close();

    // Cancel comes first so the locked file is still there when Replace is tried.
    for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("Replace")}) {
        SCOPED_TRACE(answer.toStdString());
        press(screen->form()->submitButton());
        settleUi();
        // The worker must wait for the answer to the question.
        EXPECT_FALSE(screen->isGenerating()) << "nothing starts before the answer";
        AlertController *ask = AlertController::presentedAlert();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->alertTitle(), "Replace the PDF?");
        EXPECT_EQ(ask->message(), "“Site visit.pdf” is already in the folder “Inspection”. Replacing it loses its "
                                  "markup, stamps and password.");
        QStringList titles;
        for (const AlertAction &action : ask->actions())
            titles << action.title;
        EXPECT_EQ(titles, QStringList({"Cancel", "Replace"}));
        ASSERT_TRUE(ask->pressAction(answer));
        settleUi();
        // waitUntilDone returns at once when nothing was started, as after Cancel.
        ASSERT_TRUE(waitUntilDone(screen));
        settleUi();
        if (answer == QStringLiteral("Cancel")) {
            QFile kept(path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), before);
            EXPECT_EQ(presenter->paths, QStringList({path}));
        }
    }
    // Replace wrote the form's PDF anew, unlocked, and showed it.
    EXPECT_EQ(presenter->paths, QStringList({path, path}));
    // Not encrypted shows Replace wrote a fresh file instead of keeping the locked one.
    EXPECT_FALSE(DocumentsHandler::isEncryptedFile(path));
    EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
}

TEST_F(SignScreenTest, WithoutADrawingOrAWatermarkTheFootAndPagesStayClean)
{
    // A stamp is stored but never picked, and branding has no watermark.
    storeStamp(QStringLiteral("Approved"), Qt::red);
    storeBranding(std::nullopt);
    SignViewController *screen = open(formRows(2));
    press(screen->form()->submitButton());
    ASSERT_TRUE(waitUntilDone(screen));

    const QString path = pdfPath("Inspection", "Site visit");
    ASSERT_EQ(presenter->paths, QStringList({path}));
    const QImage page = renderPage(path, PDFTools::pageCount(path), 144);
    // Points 20..592 across and 640..790 down, doubled to pixels: zero dark pixels means no stamp
    // and no signature.
    EXPECT_EQ(inkIn(page, QRectF(20, 640, 572, 150), 2), 0); // no stamp chosen, nothing drawn
    EXPECT_TRUE(allText(path).contains("Answer 2"));
    EXPECT_EQ(watermarkInk(path), 0);
}

TEST_F(SignScreenTest, ChoosingAnotherStampReplacesItForTheNextPDF)
{
    storeStamp(QStringLiteral("Approved"), Qt::red);
    storeStamp(QStringLiteral("Rejected"), Qt::blue);
    SignViewController *screen = open(formRows(1));
    const QString path = pdfPath("Inspection", "Site visit");
    // Pixel rectangle for 144 dpi renders, worked out once for both checks.
    const QRect probe = QRectF(stampProbe.topLeft() * 2, stampProbe.size() * 2).toRect();

    pickStamp(QStringLiteral("Approved"));
    press(screen->form()->submitButton());
    ASSERT_TRUE(waitUntilDone(screen));
    // With a single row, page 1 is rendered where the stamp is expected.
    EXPECT_TRUE(PDFTools::isMostly(renderPage(path, 1, 144), probe, Qt::red, 0.8, 60));

    pickStamp(QStringLiteral("Rejected"));
    press(screen->form()->submitButton());
    settleUi();
    // The first PDF is now there, so the replace question must come up.
    ASSERT_NE(AlertController::presentedAlert(), nullptr);
    ASSERT_TRUE(AlertController::presentedAlert()->pressAction(QStringLiteral("Replace")));
    ASSERT_TRUE(waitUntilDone(screen));
    EXPECT_TRUE(PDFTools::isMostly(renderPage(path, 1, 144), probe, Qt::blue, 0.8, 60));
    // One presentation per written PDF.
    EXPECT_EQ(presenter->paths, QStringList({path, path}));

    // "Dismiss" keeps the stamp chosen.
    pickStamp(QStringLiteral("Dismiss"));
    // The stored image is 190x110, so (95, 55) is its middle; strong blue there is the Rejected
    // stamp still chosen.
    ASSERT_TRUE(screen->stampImage().has_value());
    EXPECT_GT(screen->stampImage()->pixelColor(95, 55).blue(), 200);
}

TEST_F(SignScreenTest, WithNoStoredStampTheSheetOffersOnlyDismiss)
{
    SignViewController *screen = open(formRows(1));
    pickStamp(QStringLiteral("Dismiss"));
    // Dismissing with no stamp chosen leaves none.
    EXPECT_FALSE(screen->stampImage().has_value());

    QTest::mouseClick(barButton(QStringLiteral("stampButton")), Qt::LeftButton);
    settleUi();
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    // With nothing stored, the sheet holds only the Cancel-style Dismiss.
    ASSERT_EQ(sheet->actions().size(), 1);
    EXPECT_EQ(sheet->actions().first().title, "Dismiss");
    EXPECT_EQ(sheet->actions().first().style, AlertAction::Style::Cancel);
    sheet->pressAction(QStringLiteral("Dismiss"));
}

TEST_F(SignScreenTest, WithoutRowsThereAreNoBarButtonsAndGeneratePDFCannotBeTapped)
{
    // Both a missing list and an empty list count as no rows.
    for (const std::optional<QList<PDFModel>> &rows :
         {std::optional<QList<PDFModel>>(), std::optional<QList<PDFModel>>(QList<PDFModel>())}) {
        // Each call builds a new navigation stack as the window's root.
        SignViewController *screen = open(rows);
        EXPECT_EQ(barButton(QStringLiteral("stampButton")), nullptr);
        EXPECT_EQ(barButton(QStringLiteral("previewButton")), nullptr);
        EXPECT_TRUE(screen->navigationItem().rightItems.isEmpty());
        EXPECT_FALSE(screen->form()->submitButton()->isEnabled());
        press(screen->form()->submitButton());
        settleUi();
        EXPECT_FALSE(screen->isGenerating());
        EXPECT_TRUE(presenter->paths.isEmpty());
        // Nothing at all may be written under the documents folder.
        EXPECT_TRUE(filesBelow(root.documents()).isEmpty());
    }
}

TEST_F(SignScreenTest, ThePreviewButtonStandsBeforeTheStampButton)
{
    open(formRows(1));
    QToolButton *preview = barButton(QStringLiteral("previewButton"));
    QToolButton *stamp = barButton(QStringLiteral("stampButton"));
    ASSERT_TRUE(preview && stamp);
    // Compared in window coordinates, so the preview button's left edge lies left of the stamp
    // button's.
    EXPECT_LT(preview->mapTo(window.get(), QPoint()).x(), stamp->mapTo(window.get(), QPoint()).x());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->icon().isNull());
    EXPECT_FALSE(stamp->icon().isNull());
}

TEST_F(SignScreenTest, ThePreviewIsShownFromMemoryAndItsFileIsGone)
{
    storeStamp(QStringLiteral("Approved"), Qt::red);
    storeBranding(QStringLiteral("CONFIDENTIAL"), Qt::green);
    QList<PDFModel> rows = formRows(2);
    // The rows become Field 1, a picture row with one 400x300 yellow image, Field 2, and a row
    // with an empty picture list.
    PDFModel pictures(QStringLiteral("Site photo"), QString());
    pictures.imageAssets = QList<QImage>{solid(Qt::yellow)};
    rows.insert(1, pictures);
    PDFModel empty(QStringLiteral("No photo"), QStringLiteral("none"));
    empty.imageAssets = QList<QImage>();
    rows.append(empty);
    SignViewController *screen = open(rows);
    // The form's real PDF beside the preview stays as it is.
    const QString real = pdfPath("Inspection", "Site visit");
    // A placeholder with known bytes at the form's real path shows the preview never writes there.
    QDir().mkpath(QFileInfo(real).path());
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 kept");
    file.close();

    pickStamp(QStringLiteral("Approved"));
    // A bar button acts on the click itself, with no shrink to wait for.
    QTest::mouseClick(barButton(QStringLiteral("previewButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntilDone(screen));
    settleUi();

    auto *viewer = window->findChild<PeloraPDFViewController *>();
    ASSERT_NE(viewer, nullptr);
    // The viewer keeps the preview path as its URL even though previews is empty afterwards: its
    // document is held in memory.
    EXPECT_EQ(viewer->fileUrl(), QUrl::fromLocalFile(previewPath("Site visit")));
    EXPECT_EQ(viewer->fileName(), "Site visit");
    EXPECT_EQ(viewer->fileTemplate(), "Inspection");
    EXPECT_EQ(viewer->modalPresentationStyle(), PresentationStyle::OverFullScreen);
    ASSERT_NE(viewer->document(), nullptr);
    // The table of the three text rows, then the one picture page.
    EXPECT_EQ(viewer->document()->pageCount(), 2);
    // Page 2 is the picture page: 612 points wide, and 612 × 300/400 = 459 high, matching the
    // yellow image's shape.
    EXPECT_EQ(viewer->document()->pagePointSize(1), QSizeF(612, 459));
    EXPECT_TRUE(viewer->pdfView()->isVisible());
    // Documents holds only the placeholder, and the previews folder is left empty.
    EXPECT_EQ(filesBelow(root.documents()), QStringList({"PDF/Inspection/Site visit.pdf"}));
    EXPECT_EQ(filesBelow(AppPaths::previews()), QStringList());
    EXPECT_EQ(PDFTools::readFile(real), "%PDF-1.4 kept");
    EXPECT_TRUE(presenter->paths.isEmpty()) << "the preview is the app's own viewer";
}

TEST_F(SignScreenTest, ACreatorFailureShowsErrorWithItsReasonAndNoPreview)
{
    // Where the template's folder should be there is a file: nothing can be written.
    QDir().mkpath(root.documents() + QStringLiteral("/PDF"));
    // A regular file named Inspection where the folder must go makes every write into it fail.
    QFile blocker(root.documents() + QStringLiteral("/PDF/Inspection"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // And where the previews go.
    QDir().mkpath(QFileInfo(AppPaths::previews()).path());
    // The previews path is made a file too, so the preview fails as well.
    QFile previewBlocker(AppPaths::previews());
    ASSERT_TRUE(previewBlocker.open(QIODevice::WriteOnly));
    previewBlocker.close();
    SignViewController *screen = open(formRows(2));

    // Both the generate button and the preview button must end in the same error alert.
    for (const QString &button : {QStringLiteral("generate"), QStringLiteral("previewButton")}) {
        if (button == QLatin1String("generate"))
            press(screen->form()->submitButton());
        else
            QTest::mouseClick(barButton(button), Qt::LeftButton);
        // Also true at once if the failure surfaced before any worker started.
        ASSERT_TRUE(waitUntilDone(screen));
        settleUi();
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr) << button.toStdString();
        EXPECT_EQ(alert->alertTitle(), "Error");
        EXPECT_FALSE(alert->message().isEmpty());
        EXPECT_EQ(BusyOverlay::current(window.get()), nullptr);
        // Pressing the only action closes the alert before the next button.
        alert->pressAction(alert->actions().first().title);
        settleUi();
    }
    EXPECT_TRUE(presenter->paths.isEmpty());
    EXPECT_EQ(window->findChild<PeloraPDFViewController *>(), nullptr);
    EXPECT_TRUE(screen->form()->submitButton()->isEnabled());
    // Only the blocker file remains under documents.
    EXPECT_EQ(filesBelow(root.documents()), QStringList({"PDF/Inspection"}));
}

TEST_F(SignScreenTest, NamesThatCannotBecomeFileOrFolderNamesAreRefusedBeforeAnythingIsWritten)
{
    const struct {
        std::optional<QString> formId;
        std::optional<QString> templateName;
        const char *shows;
    } cases[] = {
        {QStringLiteral("../../escape"), QStringLiteral("Inspection"), "../../escape"},
        {QStringLiteral("a/b"), QStringLiteral("Inspection"), "a/b"},
        {QStringLiteral("Site visit"), QStringLiteral(".."), ".."},
        {QStringLiteral("Site visit"), QStringLiteral(""), "empty"},
        {QStringLiteral("Site visit"), std::nullopt, "template"},
        {std::nullopt, QStringLiteral("Inspection"), "name"},
    };
    // Each case gets a fresh screen and tries both generate and preview.
    for (const auto &c : cases) {
        SignViewController *screen = open(formRows(1), c.formId, c.templateName);
        for (const bool preview : {false, true}) {
            if (preview)
                QTest::mouseClick(barButton(QStringLiteral("previewButton")), Qt::LeftButton);
            else
                press(screen->form()->submitButton());
            settleUi();
            EXPECT_FALSE(screen->isGenerating());
            AlertController *alert = AlertController::presentedAlert();
            // A preview with no formId is not required to alert; every other case must show an
            // Error alert naming the bad value.
            if (!preview || c.formId) {
                ASSERT_NE(alert, nullptr) << c.shows << (preview ? " preview" : "");
                EXPECT_EQ(alert->alertTitle(), "Error");
                EXPECT_TRUE(alert->message().contains(QString::fromUtf8(c.shows))) << alert->message().toStdString();
            }
            // Any alert is closed so it cannot carry into the next pass.
            if (alert)
                alert->pressAction(alert->actions().first().title);
            settleUi();
        }
        EXPECT_TRUE(presenter->paths.isEmpty()) << c.shows;
        // Any .pdf found anywhere below root.path() fails the case, so an escaped path would be
        // caught too.
        EXPECT_TRUE(filesBelow(root.path()).filter(".pdf").isEmpty()) << c.shows;
    }
}

TEST_F(SignScreenTest, ASecondTapWhileGeneratingStartsNoSecondWriter)
{
    // Thirty rows give the worker enough to write that it is still running when checked.
    SignViewController *screen = open(formRows(30));
    PeloraButton *button = screen->form()->submitButton();
    press(button);
    ASSERT_TRUE(screen->isGenerating());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(barButton(QStringLiteral("previewButton"))->isEnabled());
    EXPECT_FALSE(barButton(QStringLiteral("stampButton"))->isEnabled());
    // However the taps arrive, they start nothing more.
    press(button);
    // Direct calls skip the disabled buttons, and they too must start nothing and show no sheet.
    screen->generatePDF(std::nullopt);
    screen->previewPDF();
    screen->addStamp();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    ASSERT_TRUE(waitUntilDone(screen));
    settleUi();
    // Exactly one PDF was shown, so only one writer ran.
    EXPECT_EQ(presenter->paths.size(), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(barButton(QStringLiteral("previewButton"))->isEnabled());
    EXPECT_EQ(PDFTools::qpdfCheck(pdfPath("Inspection", "Site visit")), QString());
}

TEST_F(SignScreenTest, PoppingTheScreenTellsTheCoordinatorOnce)
{
    SignViewController *screen = open(formRows(1));
    press(screen->form()->submitButton());
    ASSERT_TRUE(waitUntilDone(screen));
    settleUi();
    EXPECT_TRUE(delegate->closed.empty()) << "the document preview is no closing";
    // Closing the document preview brings the screen back and still counts as no closing.
    presenter->closeLast();
    settleUi();
    EXPECT_TRUE(delegate->closed.empty());

    QPointer<SignViewController> guard = screen;
    // The bar is hidden first so the pop can be seen to bring it back.
    navigation->setNavigationBarHidden(true);
    navigation->popViewController();
    settleUi();
    EXPECT_EQ(delegate->closed.size(), 1u);
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bar comes back on the way out";
    EXPECT_TRUE(delegate->shown.isEmpty());
    // The QPointer going null shows the screen was deleted once popped.
    EXPECT_TRUE(guard.isNull());
}

TEST_F(SignScreenTest, AScreenGoneWhileItsPDFIsMadeLeavesNoOverlayAndShowsNothing)
{
    SignViewController *screen = open(formRows(30));
    press(screen->form()->submitButton());
    ASSERT_TRUE(screen->isGenerating());
    ASSERT_NE(BusyOverlay::current(window.get()), nullptr);
    QPointer<SignViewController> guard = screen;
    navigation->popViewController();
    settleUi();
    // The screen is deleted while its worker is still running.
    ASSERT_TRUE(guard.isNull());
    EXPECT_EQ(BusyOverlay::current(window.get()), nullptr);
    // The screen is gone, so waitUntilDone cannot be used; the pool is waited on directly until
    // the worker finishes.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    settleUi();
    // The file is finished all the same; nobody is left to show it.
    EXPECT_EQ(PDFTools::qpdfCheck(pdfPath("Inspection", "Site visit")), QString());
    EXPECT_TRUE(presenter->paths.isEmpty());
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
}
