/*
 * Checks how PDF folder tiles in a grid show their folder, open their Share/Delete menu and
 * confirm a deletion, against a temporary Documents/PDF tree with three folders. SetUp builds the
 * window around a FolderGrid, fills it once through FolderTiles, and then subscribes FolderTiles
 * to the GridViewReducer store so that every store notification rebuilds the tiles from disk. The
 * scheduler runs on a test clock, so the delete confirmation appears only after
 * MainScheduler::advance, which askToDelete calls. RecordingFolderActions can be installed as the
 * shared PDFFolderActions to record Share and Delete calls instead of acting on them. TearDown
 * unsubscribes before it destroys the window.
 */
#include "AlertController.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "Constants.h"
#include "DeletedAction.h"
#include "GridView.h"
#include "GridViewReducer.h"
#include "GridViewState.h"
#include "MainScheduler.h"
#include "PDFCategoryCell.h"
#include "PDFFolderActions.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

using FolderGrid = Tessary::Tessary<PDFCategoryCell, PeloraGridModel>;

// The view model the grid reads through outputModel. A nullopt list is how SetUp starts the grid,
// and how one test empties it.
class TileList : public Tessary::GridViewModelProtocol<PeloraGridModel> {
public:
    explicit TileList(std::optional<QList<PeloraGridModel>> list) : tiles(std::move(list)) {}
    std::optional<QList<PeloraGridModel>> outputModel() const override { return tiles; }
    void setOutputModel(std::optional<QList<PeloraGridModel>> list) override { tiles = std::move(list); }
    std::optional<QList<PeloraGridModel>> tiles;
};

// Passes the name and count through unchanged, nullopt included. The first test shows a nullopt
// name as " PDF" and a nullopt count as an empty label.
PeloraGridModel folderTile(const std::optional<QString> &name, const std::optional<QString> &count)
{
    return PeloraGridModel{QStringLiteral("PeloraGridModel"), std::nullopt, name, count};
}

// Stands in for the PDF dashboard: the folders of Documents/PDF as tiles,
// rebuilt whenever the grid store reports a deletion.
class FolderTiles : public StoreSubscriber {
public:
    explicit FolderTiles(FolderGrid *grid) : m_grid(grid) {}
    void newState(const ReduxState &) override
    {
        // Counts store notifications only. SetUp's first rebuild is not counted, so a test that
        // deletes nothing sees 0.
        ++notifications;
        rebuild();
    }
    void rebuild()
    {
        QList<PeloraGridModel> tiles;
        // Reads the disk on every call, so after a deletion the removed folder's tile is gone.
        const QDir pdf(AppPaths::documents() + "/PDF");
        // QDir::Name keeps the tiles in name order, which is the order shownFolders expects.
        for (const QString &folder : pdf.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            // Only "*.pdf" files count. Invoices holds a.pdf, b.pdf, c.pdf and notes.txt, so its
            // tile says 3.
            const int count = QDir(pdf.filePath(folder)).entryList({"*.pdf"}, QDir::Files).size();
            tiles.append(folderTile(folder, QString::number(count)));
        }
        // The tiles are read back through cellAt only after settleUi.
        m_grid->setViewModel(std::make_shared<TileList>(tiles));
        m_grid->reloadGrid();
    }
    int notifications = 0;

private:
    FolderGrid *m_grid;
};

class RecordingFolderActions : public PDFFolderActions {
public:
    // Records the name and reports failure without touching the disk. One test uses this to show
    // that a failed deletion still brings a store notification.
    bool deleteFolder(const QString &name) override
    {
        deleted << name;
        return false;
    }
    // The presenter is recorded so the test can check it is the screen that holds the grid.
    void shareFolder(const QString &path, ViewController *presenter) override
    {
        shared << path;
        presenters << presenter;
    }
    QStringList deleted;
    QStringList shared;
    QList<ViewController *> presenters;
};

class PDFCategoryCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the test clock, deferred tasks wait for MainScheduler::advance. This is why the
        // confirmation does not appear straight after Delete is clicked.
        MainScheduler::useTestClock(true);
        // Clears any actions a previous test installed, so the default actions work on the
        // temporary folders.
        PDFFolderActions::setShared(nullptr);
        const QString pdf = root.documents() + "/PDF";
        // These give the tiles "Invoices PDF 3", "Receipts PDF 0" and the all-PDFs title with 1.
        // An empty file list only creates the folder.
        makeFiles(pdf + "/Invoices", {"a.pdf", "b.pdf", "c.pdf", "notes.txt"});
        makeFiles(pdf + "/Receipts", {});
        makeFiles(pdf + "/" + Constants::NavBar::allPDFsTitle(), {"x.pdf"});

        window = std::make_unique<AppWindow>();
        screen = new ViewController;
        grid = new FolderGrid(std::make_shared<TileList>(std::nullopt));
        screen->addChildViewController(grid);
        auto *layout = new QVBoxLayout(screen);
        layout->addWidget(grid);
        window->setRootViewController(screen);
        window->show();
        settleUi();
        // The first rebuild comes before subscribe, so it does not add to notifications.
        tiles = std::make_unique<FolderTiles>(grid);
        tiles->rebuild();
        GridViewReducer::shared().store()->subscribe(tiles.get());
        settleUi();
    }
    void TearDown() override
    {
        // Unsubscribes first, so a store notification during or after teardown cannot rebuild into
        // the grid the window held.
        GridViewReducer::shared().store()->unsubscribe(tiles.get());
        PDFFolderActions::setShared(nullptr);
        window.reset();
        settleUi();
        // Puts the real clock back for the tests that run later in the same process.
        MainScheduler::useTestClock(false);
    }
    // An ASSERT here returns only from this helper, not from SetUp. Each file holds a PDF header,
    // but only its name decides the count.
    static void makeFiles(const QString &folder, const QStringList &files)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &name : files) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4");
        }
    }
    // Matches on the tile's model, not on its labels. It returns nullptr once the folder's tile is
    // gone, and tests rely on that after a deletion.
    PDFCategoryCell *tileOf(const QString &folder) const
    {
        for (int i = 0; i < grid->numberOfItems(); ++i)
            if (grid->cellAt(i)->data && grid->cellAt(i)->data->templateName == folder)
                return grid->cellAt(i);
        return nullptr;
    }
    // Joins each tile's category and count labels with a space, for example "Receipts PDF 0".
    QStringList shownFolders() const
    {
        QStringList out;
        for (int i = 0; i < grid->numberOfItems(); ++i)
            out << grid->cellAt(i)->lblCategory->text() + " " + grid->cellAt(i)->lblCount->text();
        return out;
    }
    // Searches the whole window for the first button with that object name, or returns nullptr.
    QPushButton *menuButton(const char *name) const { return window->findChild<QPushButton *>(name); }
    // Opens the tile's menu and picks Delete; the confirmation comes up on
    // the next turn.
    AlertController *askToDelete(PDFCategoryCell *cell)
    {
        // Returns nullptr if the menu has no Delete button. Otherwise it checks that the menu has
        // closed and that no alert is shown yet before it runs the deferred task.
        QTest::mouseClick(cell->moreButton, Qt::LeftButton);
        QPushButton *remove = menuButton("deleteButton");
        if (!remove)
            return nullptr;
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_FALSE(cell->popover->isShown());
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        MainScheduler::advance(0.0);
        settleUi();
        return AlertController::presentedAlert();
    }

    TempRoot root;
    std::unique_ptr<AppWindow> window;
    ViewController *screen = nullptr;
    FolderGrid *grid = nullptr;
    std::unique_ptr<FolderTiles> tiles;
};

} // namespace

// Configures one cell outside the grid with each case, including a nullopt model. It checks that
// data keeps exactly what was given.
TEST_F(PDFCategoryCellTest, ShowsTheFolderNameWithPDFAndItsCountAndKeepsItsTile)
{
    struct Case {
        std::optional<PeloraGridModel> model;
        QString category;
        QString count;
    };
    const QString allPDFs = Constants::NavBar::allPDFsTitle();
    // The all-PDFs title is shown without the " PDF" suffix. A similar name with a trailing space
    // is not treated as that title and gets two spaces before "PDF".
    const Case cases[] = {
        {folderTile("Invoices", "3"), "Invoices PDF", "3"},
        {folderTile(allPDFs, "1"), allPDFs, "1"},
        {folderTile("All PDFs ", "0"), "All PDFs  PDF", "0"}, // names are taken as they are
        {folderTile(std::nullopt, std::nullopt), " PDF", ""},
        {std::nullopt, " PDF", ""},
    };
    PDFCategoryCell cell;
    for (const Case &c : cases) {
        cell.configure(c.model);
        EXPECT_EQ(cell.lblCategory->text(), c.category);
        EXPECT_EQ(cell.lblCount->text(), c.count);
        EXPECT_EQ(cell.data, c.model);
    }
    // The grid's tiles, sorted by name here; ".txt" files are not counted.
    EXPECT_EQ(shownFolders(), QStringList({allPDFs + " 1", "Invoices PDF 3", "Receipts PDF 0"}));
}

// Opening the menu must not count as a tap on the tile, so selectedCallback stays uncalled. Share
// must be drawn above Delete in window coordinates. It hands on the folder's full path under
// Documents/PDF.
TEST_F(PDFCategoryCellTest, TheMoreButtonOpensShareAboveDeleteAndShareHandsOnTheFolder)
{
    auto actions = std::make_shared<RecordingFolderActions>();
    PDFFolderActions::setShared(actions);
    PDFCategoryCell *cell = tileOf("Invoices");
    ASSERT_TRUE(cell);
    int taps = 0;
    grid->selectedCallback = [&](const std::optional<PeloraGridModel> &) { ++taps; };
    QTest::mouseClick(cell->moreButton, Qt::LeftButton);
    EXPECT_EQ(taps, 0); // the menu, not a tap on the tile
    ASSERT_TRUE(cell->popover && cell->popover->isShown());
    QPushButton *share = menuButton("shareButton");
    QPushButton *remove = menuButton("deleteButton");
    ASSERT_TRUE(share && remove);
    EXPECT_LT(share->mapTo(window.get(), QPoint()).y(), remove->mapTo(window.get(), QPoint()).y());
    EXPECT_EQ(share->text(), "Share");
    EXPECT_EQ(remove->text(), "Delete");

    QTest::mouseClick(share, Qt::LeftButton);
    EXPECT_FALSE(cell->popover->isShown());
    EXPECT_EQ(actions->shared, QStringList({root.documents() + "/PDF/Invoices"}));
    EXPECT_EQ(actions->presenters, QList<ViewController *>({screen}));
    EXPECT_TRUE(actions->deleted.isEmpty());

    // A tile without a folder name shares nothing.
    cell->configure(folderTile(std::nullopt, "0"));
    QTest::mouseClick(cell->moreButton, Qt::LeftButton);
    QTest::mouseClick(menuButton("shareButton"), Qt::LeftButton);
    EXPECT_EQ(actions->shared.size(), 1);
}

// Cancel neither deletes nor notifies the store, so all three tiles stay.
TEST_F(PDFCategoryCellTest, CancelInTheConfirmationLeavesTheFolderAndTheGrid)
{
    AlertController *alert = askToDelete(tileOf("Invoices"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Confirm delete");
    EXPECT_EQ(alert->message(), "Are you sure to delete the folder?");
    ASSERT_EQ(alert->actions().size(), 2);
    EXPECT_EQ(alert->actions()[0].title, "Cancel");
    EXPECT_EQ(alert->actions()[0].style, AlertAction::Style::Cancel);
    EXPECT_EQ(alert->actions()[1].title, "Delete");
    EXPECT_EQ(alert->actions()[1].style, AlertAction::Style::Destructive);
    EXPECT_TRUE(alert->pressAction("Cancel"));
    settleUi();
    EXPECT_TRUE(QFileInfo::exists(root.documents() + "/PDF/Invoices/a.pdf"));
    EXPECT_EQ(tiles->notifications, 0);
    EXPECT_EQ(grid->numberOfItems(), 3);
}

TEST_F(PDFCategoryCellTest, DeleteRemovesTheFolderAndTheGridRefreshesAtOnceDownToEmpty)
{
    const QString allPDFs = Constants::NavBar::allPDFsTitle();
    // Every folder is deleted in turn, the all-PDFs one included, until the grid is empty.
    for (const QString &folder : {QStringLiteral("Invoices"), allPDFs, QStringLiteral("Receipts")}) {
        AlertController *alert = askToDelete(tileOf(folder));
        ASSERT_TRUE(alert) << folder.toStdString();
        // The count rises by exactly one inside pressAction, before settleUi. So the store
        // notifies, and the grid rebuilds, at once.
        const int before = tiles->notifications;
        EXPECT_TRUE(alert->pressAction("Delete"));
        EXPECT_FALSE(QFileInfo::exists(root.documents() + "/PDF/" + folder)) << folder.toStdString();
        EXPECT_EQ(tiles->notifications, before + 1);
        settleUi();
        EXPECT_EQ(tileOf(folder), nullptr);
    }
    EXPECT_EQ(grid->numberOfItems(), 0);
    // After the last deletion the store state is expected to be selected, with a default
    // IndexPath. The PDF folder itself stays.
    const auto *state = dynamic_cast<const GridViewState *>(GridViewReducer::shared().store()->state().get());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->didSelectedState);
    EXPECT_EQ(state->indexPath, IndexPath());
    EXPECT_TRUE(QDir(root.documents() + "/PDF").exists());
}

// The folder to delete is fixed when Delete is picked in the menu, so reconfiguring the cell under
// the open alert still deletes Invoices and keeps Receipts.
TEST_F(PDFCategoryCellTest, TheConfirmedFolderIsTheOneChosenEvenIfTheTileIsReusedMeanwhile)
{
    PDFCategoryCell *cell = tileOf("Invoices");
    AlertController *alert = askToDelete(cell);
    ASSERT_TRUE(alert);
    cell->configure(folderTile("Receipts", "0")); // the grid reloaded under the alert
    alert->pressAction("Delete");
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/PDF/Invoices"));
    EXPECT_TRUE(QFileInfo::exists(root.documents() + "/PDF/Receipts"));
}

// Delete reports failure through the recorded actions, yet notifications still reaches 1.
TEST_F(PDFCategoryCellTest, AFailedDeletionStillRefreshesAndATileWithoutNameDeletesNothing)
{
    auto actions = std::make_shared<RecordingFolderActions>();
    PDFFolderActions::setShared(actions);
    AlertController *alert = askToDelete(tileOf("Invoices"));
    ASSERT_TRUE(alert);
    alert->pressAction("Delete");
    EXPECT_EQ(actions->deleted, QStringList({"Invoices"}));
    EXPECT_EQ(tiles->notifications, 1);
    settleUi();

    PDFCategoryCell *cell = tileOf("Receipts");
    // A tile without a name calls no deletion and sends no notification, so both counts stay as
    // they were.
    cell->configure(folderTile(std::nullopt, "0"));
    alert = askToDelete(cell);
    ASSERT_TRUE(alert);
    alert->pressAction("Delete");
    EXPECT_EQ(actions->deleted.size(), 1);
    EXPECT_EQ(tiles->notifications, 1);
}

// The grid drops its tiles after Delete is clicked but before the deferred confirmation runs. No
// alert appears and Invoices stays on disk.
TEST_F(PDFCategoryCellTest, ATileGoneBeforeItsConfirmationShowsNoConfirmation)
{
    PDFCategoryCell *cell = tileOf("Invoices");
    QTest::mouseClick(cell->moreButton, Qt::LeftButton);
    QTest::mouseClick(menuButton("deleteButton"), Qt::LeftButton);
    grid->setViewModel(std::make_shared<TileList>(std::nullopt));
    grid->reloadGrid();
    settleUi();
    MainScheduler::advance(0.0);
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(root.documents() + "/PDF/Invoices"));
}
