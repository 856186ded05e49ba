/*
 * Tests the preview screen as a user drives it: opening a form's PDF by folder and file name,
 * reloading after the form id changes, zoom modes and the scroll range, stepping through search
 * results, and sharing after markup. Each test writes PDFs with the fixture's helpers and opens
 * the screen with open(). It waits for drawn() before checking anything, then works the controls
 * by object name through press() and find<>().
 */
#include "PreviewTestSupport.h"

#include "AlertController.h"
#include "RecordingShareSheet.h"
#include "ScopedSharedService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

TEST_F(PreviewTest, TheItemIsTheFileOfTheTwoNamesBuiltAsPlainText)
{
    // makeFormPDF returns the path of the written file, so the shown case checks that the screen
    // joins folder and file into exactly that path.
    const QString path = makeFormPDF("Site checks", "Visit #1 & 50% done");
    struct Case {
        const char *label;
        std::optional<QString> folder;
        std::optional<QString> file;
        bool shown;
    };
    // Only the first case may show the file; the ".." folder and the file name carrying a folder
    // must give no item path, even though the joined path would reach the same file.
    const QList<Case> cases{
        {"names with spaces and URL signs", "Site checks", "Visit #1 & 50% done.pdf", true},
        {"no folder name", std::nullopt, "Visit #1 & 50% done.pdf", false},
        {"no file name", "Site checks", std::nullopt, false},
        {"a name that leads out of its folder", "..", "PDF/Site checks/Visit #1 & 50% done.pdf", false},
        {"a file name with a folder in it", "Site checks", "../Site checks/Visit #1 & 50% done.pdf", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto *screen = open(c.folder, c.file);
        // The screen reports one preview item in every case, including the empty ones.
        EXPECT_EQ(screen->numberOfPreviewItems(), 1);
        if (c.shown) {
            EXPECT_EQ(screen->previewItemPath(), path);
            EXPECT_TRUE(drawn(screen));
            EXPECT_EQ(screen->pageCount(), 1);
            EXPECT_EQ(screen->title(), "Visit #1 & 50% done.pdf");
            EXPECT_EQ(find<QLabel>("previewPageLabel")->text(), "1 / 1");
        } else {
            // An empty screen: no pages, no message, no prompt.
            EXPECT_EQ(screen->previewItemPath(), std::nullopt);
            EXPECT_EQ(screen->pageCount(), 0);
            EXPECT_FALSE(find<QLabel>("previewMessage")->isVisible());
            EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        }
        // Leaves this screen before the next case opens a new one.
        leave();
    }
}

TEST_F(PreviewTest, ThePathIsBuiltAnewAtEveryLoadAndAMissingFileSaysSo)
{
    // The third argument sets the form's length: 3 gives a single page and 60 gives more than two.
    makeFormPDF("Site checks", "Short", 3);
    makeFormPDF("Site checks", "Long", 60);
    auto *screen = open("Site checks", "Short.pdf");
    ASSERT_TRUE(drawn(screen));
    EXPECT_EQ(screen->pageCount(), 1);

    // Only the form id changes; reloadData must rebuild the path from the kept folder and the new
    // id.
    screen->setFormId(QStringLiteral("Long.pdf"));
    screen->reloadData();
    EXPECT_GT(screen->pageCount(), 2);
    EXPECT_TRUE(drawn(screen));

    // A file that does not exist drops the page count to 0 and shows a message naming the file.
    screen->setFormId(QStringLiteral("Gone.pdf"));
    screen->reloadData();
    EXPECT_EQ(screen->pageCount(), 0);
    auto *message = find<QLabel>("previewMessage");
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains("Gone.pdf")) << message->text().toStdString();
}

TEST_F(PreviewTest, PagesLieWhereQPdfViewScrollsAndZoomFollowsTheButtonsAndCtrlWheel)
{
    makeFormPDF("Site checks", "Long", 60);
    auto *screen = open("Site checks", "Long.pdf");
    ASSERT_TRUE(drawn(screen));
    PDFMarkupView *view = screen->markupView();
    const int pages = screen->pageCount();
    ASSERT_GT(pages, 2);

    // The scroll range QPdfView keeps is that of the pages drawn here, in
    // every zoom mode.
    const auto rangeFits = [&] {
        settleUi();
        return view->verticalScrollBar()->maximum() ==
               std::max(0, view->documentSize().height() - view->viewport()->height());
    };
    EXPECT_TRUE(rangeFits());
    press("previewZoomIn");
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_TRUE(rangeFits());
    press("previewFitPage");
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_TRUE(rangeFits());
    // A whole page fits in the view.
    EXPECT_LE(view->pageRect(0).height(), view->viewport()->height());
    press("previewFitWidth");
    EXPECT_TRUE(rangeFits());

    // A page turn brings the page's top to the top of the view.
    press("previewNextPage");
    EXPECT_EQ(find<QLabel>("previewPageLabel")->text(), QString("2 / %1").arg(pages));
    // The bounds allow one pixel of rounding on each side of the top margin.
    EXPECT_GE(view->pageRect(1).top(), -1);
    EXPECT_LE(view->pageRect(1).top(), view->documentMargins().top() + 1);
    EXPECT_TRUE(drawn(screen, 1));

    // Ctrl + wheel zooms in and out a step at a time.
    auto *zoom = find<QLabel>("previewZoomLabel");
    const QPoint middle = view->viewport()->rect().center();
    // An angle delta of 120 is one wheel notch; Ctrl turns it into a zoom step instead of a
    // scroll.
    QWheelEvent in(middle, view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &in);
    settleUi();
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    // chopped(2) strips the trailing " %" from a label such as "125 %" so the number can be
    // compared.
    const int zoomedIn = zoom->text().chopped(2).toInt();
    QWheelEvent out(middle, view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &out);
    settleUi();
    EXPECT_LT(zoom->text().chopped(2).toInt(), zoomedIn);
}

TEST_F(PreviewTest, SearchFindsTextOnLaterPagesAndGoesFromResultToResult)
{
    makeTextPDF("Site checks", "Long", 4);
    auto *screen = open("Site checks", "Long.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *field = find<QLineEdit>("previewSearch");
    ASSERT_NE(field, nullptr);
    // "line 17" stands once on every page.
    QTest::keyClicks(field, "line 17");
    auto *count = find<QLabel>("previewSearchCount");
    // The count reads "current / total", so "1 / 4" means one hit on each of the four pages with
    // the first one selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count->text() == "1 / 4"; }, 5000)) << count->text().toStdString();
    press("previewSearchNext");
    press("previewSearchNext");
    // Two Next presses from the first result land on the third.
    EXPECT_EQ(count->text(), "3 / 4");
    // The view went to the third page and outlines the result there.
    EXPECT_EQ(find<QLabel>("previewPageLabel")->text(), "3 / 4");
    const QRect page = screen->markupView()->pageRect(2);
    EXPECT_TRUE(page.intersects(screen->markupView()->viewport()->rect()));
    press("previewSearchPrevious");
    EXPECT_EQ(count->text(), "2 / 4");
    field->clear();
    // Clearing the field empties the count, and a query with no match shows "0" with no slash.
    EXPECT_EQ(count->text(), "");
    QTest::keyClicks(field, "nowhere to be found");
    EXPECT_EQ(count->text(), "0");
}

TEST_F(PreviewTest, ShareHandsOverTheFileWithItsMarks)
{
    // The recording sheet is installed as the shared ShareSheet for this scope and keeps each
    // request it gets.
    auto sheet = std::make_shared<RecordingShareSheet>();
    ScopedSharedService<ShareSheet> installed(sheet);
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    press("previewMarkup");
    // at() maps page points to viewport points, so the drag draws one ink stroke on the first
    // page.
    drag(screen->markupView()->viewport(), {at(screen, 0, {100, 600}), at(screen, 0, {200, 620})});
    press("previewShare");
    ASSERT_EQ(sheet->requests.size(), 1);
    EXPECT_EQ(sheet->requests.first().filePath, path);
    EXPECT_EQ(sheet->requests.first().presenter, screen);
    // The marks went into the file first.
    EXPECT_EQ(countSubtype(writtenAnnotations(path), "/Ink"), 1);
    EXPECT_TRUE(screen->session().isEmpty());
    // Ends the pending share as cancelled.
    sheet->finish(ShareSheet::Outcome::Cancelled);
}

} // namespace
