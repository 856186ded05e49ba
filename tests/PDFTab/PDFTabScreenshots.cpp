/*
 * Walks the PDFs tab of the running app with the test clock on and a temporary tree: one folder is
 * seeded with the bundled manual and a generated two-page PDF, a second with a one-page PDF. From
 * the landing screen it enters the tabs, picks the second tab, opens a folder tile, searches, then
 * swipes a row to lock the file with a password and to rename it, and opens the renamed file in
 * the preview to unlock it. After each visible step a PNG named pdftab-<step> is saved to the
 * chosen folder.
 */
#include "AppDelegate.h"
#include "AppWalk.h"
#include "DocumentPreviewViewController.h"
#include "LandingViewController.h"
#include "PDFTabTestSupport.h"
#include "SetPasswordViewController.h"
#include "TabBarController.h"
#include "UpdateNameViewController.h"

#include <QAbstractButton>
#include <QPdfDocument>

using namespace pdftab;

// Not a check: walks the PDFs tab of the running app as a person would (a
// PDF put in Documents/PDF/<folder> by hand: find it, lock it, rename it,
// open it) and saves what the window shows at each step. Runs only when
// PELORA_SCREENSHOT_DIR names a folder.
TEST(PDFTabScreenshots, FindLockRenameAndOpenAPDF)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set PELORA_SCREENSHOT_DIR to save screenshots";
    // mkpath also makes any missing parents; every shot is written into this folder, so it has to
    // exist before the first one.
    QDir().mkpath(dir);
    // From here on, scheduled tasks run only when MainScheduler::advance moves the clock; the real
    // clock is put back at the very end.
    MainScheduler::useTestClock(true);
    TempRoot root;
    QFile manual(":/documents/manual.pdf");
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QByteArray guide = manual.readAll();
    // filePath builds on AppPaths::documents, so these files are in place before launch and the
    // dashboard finds both folders when it first reads the tree.
    writeFile(filePath("Site inspection", "Inspection_2024-05-14.pdf"), guide);
    writeFile(filePath("Site inspection", "Inspection_2024-06-02.pdf"), pdfBytes(2));
    writeFile(filePath("Invoices", "Invoice-0042.pdf"), pdfBytes(1));

    auto app = std::make_shared<AppDelegate>();
    ASSERT_TRUE(app->didFinishLaunching());
    AppWindow *window = app->window();
    QApplication::setActiveWindow(window);
    const auto shoot = [&](const QString &name) { appwalk::shoot(window, dir + "/pdftab-" + name + ".png"); };
    settleUi();
    auto *landing = qobject_cast<LandingViewController *>(
        qobject_cast<NavigationController *>(window->rootViewController())->topViewController());
    ASSERT_NE(landing, nullptr);
    auto *tabs = appwalk::enterTabs(window, landing);
    ASSERT_NE(tabs, nullptr);
    // Index 1 is the tab whose navigation stack starts with the PDF dashboard, which the cast
    // below relies on.
    tabs->setSelectedIndex(1);
    settleUi();
    auto *navigation = qobject_cast<NavigationController *>(tabs->selectedViewController());
    ASSERT_NE(navigation, nullptr);
    shoot("1-dashboard");

    auto *dashboard = qobject_cast<PeloraPDFDashboardViewController *>(navigation->viewControllers().first());
    // Tiles are sorted by name, so with the two seeded folders, index 0 is "Invoices" and index 1
    // is "Site inspection".
    QTest::mouseClick(dashboard->gridView()->cellAt(1), Qt::LeftButton); // "Site inspection"
    settleUi();
    // The list fills its rows on the next turn of the main loop, so zero-delay tasks must run
    // before its top view controller is read.
    MainScheduler::advance(0);
    auto *list = qobject_cast<PDFVistrel *>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    shoot("2-list");
    QTest::keyClicks(list->searchField(), "05");
    shoot("3-search");
    // Clearing brings back every card, so rowOf can find both files for the swipes below.
    list->searchField()->clear();
    settleUi();

    // Gives the index of the first row whose name matches exactly, or -1 when no row does.
    const auto rowOf = [&](const QString &name) {
        const auto &rows = *list->listView()->data();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->name == name)
                return i;
        return -1;
    };
    // Presses 20 px inside the row's right edge at mid-height, drags left in two 150 px steps and
    // releases there, which leaves the swipe actions open. For a 400×60 row, the press lands at
    // (380, 30) and the release at (80, 30). The button is then found by the object name
    // "swipeAction:" plus the action.
    const auto swipe = [&](const QString &name, const QString &action, const QString &shot) {
        Tavrix::ListTableRow *row = list->listView()->listTableView()->rowView(rowOf(name));
        ASSERT_NE(row, nullptr);
        const QPoint start(row->width() - 20, row->height() / 2);
        QTest::mousePress(row, Qt::LeftButton, {}, start);
        QTest::mouseMove(row, start + QPoint(-150, 0));
        QTest::mouseMove(row, start + QPoint(-300, 0));
        QTest::mouseRelease(row, Qt::LeftButton, {}, start + QPoint(-300, 0));
        // An empty shot name skips the picture, as in the rename swipe, whose open actions look
        // the same as the earlier one.
        if (!shot.isEmpty())
            shoot(shot);
        QTest::mouseClick(row->findChild<Tavrix::SwipeActionButton *>("swipeAction:" + action), Qt::LeftButton);
        settleUi();
    };

    swipe("Inspection_2024-05-14.pdf", "More", "4-swiped");
    shoot("5-pdf-actions");
    // "More" shows an alert listing the PDF actions; its "Lock PDF" action presents the password
    // dialog.
    pressAlert("Lock PDF");
    auto *lock = window->findChild<SetPasswordViewController *>();
    ASSERT_NE(lock, nullptr);
    // Row 0 holds the password and row 1 its confirmation; both get the same text so the lock goes
    // ahead.
    Dialog::type(lock, 0, "site-2024");
    Dialog::type(lock, 1, "site-2024");
    shoot("6-password");
    Dialog::press(lock);
    MainScheduler::advance(0.6);
    settleUi();

    swipe("Inspection_2024-05-14.pdf", "Rename", QString());
    auto *rename = window->findChild<UpdateNameViewController *>();
    ASSERT_NE(rename, nullptr);
    Dialog::type(rename, 0, "North warehouse roof");
    shoot("7-rename");
    Dialog::press(rename);
    MainScheduler::advance(0.6);
    settleUi();
    shoot("8-renamed");

    // The rename adds ".pdf" to a name typed without it, so the row is looked up under the full
    // file name.
    const int row = rowOf("North warehouse roof.pdf");
    ASSERT_GE(row, 0);
    Tavrix::ListTableRow *renamed = list->listView()->listTableView()->rowView(row);
    QTest::mouseClick(renamed, Qt::LeftButton, {}, renamed->rect().center());
    settleUi();
    auto *preview = window->findChild<DocumentPreviewViewController *>();
    ASSERT_NE(preview, nullptr);
    shoot("9-preview-locked");
    // A wrong password must be refused before the right one opens the file.
    EXPECT_FALSE(preview->unlock("wrong"));
    EXPECT_TRUE(preview->unlock("site-2024"));
    // The viewer draws its pages on a thread of its own.
    QTest::qWait(500);
    shoot("10-preview-unlocked");

    // The app is released and the queued UI work settled while the test clock is still on.
    app.reset();
    settleUi();
    MainScheduler::useTestClock(false);
}
