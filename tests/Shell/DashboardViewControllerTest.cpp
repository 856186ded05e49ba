/*
 * Tests of the forms and PDF dashboards, each started alone as the root of a navigation controller
 * in a window. A RecordingTab stands in as delegate and a FakeAdProvider as the shared ad
 * provider. The tests cover tile contents and order, re-reading data on each appearance, and the
 * hint toast timed by MainScheduler's test clock. They also cover tap reports and console lines,
 * the app open ad, grid layout offsets, and PDF folder deletion reaching the grid through the
 * shared grid store. start() keeps the screen's view coordinator in `child`, and TearDown undoes
 * the shared state.
 */
#include "AdConfiguration.h"
#include "AlertController.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "DashboardTestData.h"
#include "DeletedAction.h"
#include "FakeAdProvider.h"
#include "GridViewReducer.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFCategoryCell.h"
#include "PDFFolderActions.h"
#include "PeloraDashboardViewController.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraTemplateListLocalStore.h"
#include "TempRoot.h"
#include "Toast.h"
#include "UiTestSupport.h"
#include "ViewCoordinator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace dashboardtest;

namespace {

// One delegate call: the coordinator passed in, the method's name, and its name argument.
// createFolder records nullopt because it has none.
struct Report {
    std::shared_ptr<CoordinatorClient> coordinator;
    QString operation;
    std::optional<QString> name;
};

// Stands in for the two tabs: records what the dashboards ask for.
class RecordingTab : public MainCoordinateClient,
                     public PeloraDashboardCoordinatorDelegate,
                     public PeloraPDFDashboardCoordinatorDelegate {
public:
    // Nothing to start, since this object only records.
    void start() override {}
    void showFormList(const std::shared_ptr<CoordinatorClient> &coordinator,
                      const std::optional<QString> &templateName) override
    {
        reports.append({coordinator, "showFormList", templateName});
    }
    void showPDFList(const std::shared_ptr<CoordinatorClient> &coordinator,
                     const std::optional<QString> &folderName) override
    {
        reports.append({coordinator, "showPDFList", folderName});
    }
    void createFolder(const std::shared_ptr<CoordinatorClient> &coordinator) override
    {
        reports.append({coordinator, "createFolder", std::nullopt});
    }
    // Kept in call order, which the tests index into.
    QList<Report> reports;
};

// "name=count" of each tile the grid shows, in order.
template <typename Grid> QStringList shownTiles(Grid *grid)
{
    QStringList out;
    for (const PeloraGridModel &tile : grid->tiles())
        out << tile.templateName.value_or("<none>") + "=" + tile.count.value_or("<none>");
    return out;
}

// The console line of a tapped tile that the dashboards build.
QString tileLine(const QString &name, const QString &count,
                 const QString &identifier = QStringLiteral("PeloraGridModel"))
{
    // The name is placed as %1, the count as %2 and the identifier as %3. tileLine("B", "1")
    // yields PeloraGridModel(identifier: "PeloraGridModel", name: nil, templateName: "B", count:
    // "1").
    return QString(R"(PeloraGridModel(identifier: "%3", name: nil, templateName: "%1", count: "%2"))")
        .arg(name, count, identifier);
}

QStringList toastTexts()
{
    QStringList out;
    for (const Toast *toast : Toast::visibleToasts())
        out << toast->text();
    return out;
}

class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        // The fake provider is installed before any screen exists, so the dashboard's ad request
        // reaches it.
        AdProvider::setShared(ads);
        window = std::make_unique<AppWindow>();
        navigation = new NavigationController;
        window->setRootViewController(navigation);
        window->show();
    }
    void TearDown() override
    {
        // The window and its screens go first and events settle. Then the shared provider is
        // cleared, queued test tasks are dropped before the real clock returns, and database
        // connections close last.
        window.reset();
        settleUi();
        AdProvider::setShared(nullptr);
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    // The screen as its tab starts it: the root of the navigation controller,
    // made by a view coordinator that reports to `tab` (none: no delegate).
    template <typename Screen> Screen *start(const std::shared_ptr<MainCoordinateClient> &delegate)
    {
        // `delegate` may be null. Later tests expect a screen without one to only write tapped
        // tiles to the console.
        child = ViewCoordinator<Screen>::make(navigation, delegate, PresentationStyle::CurrentContext);
        child->startAsRoot();
        settleUi();
        // The static_cast relies on make having built a ViewCoordinator<Screen>.
        return static_cast<ViewCoordinator<Screen> *>(child.get())->viewController();
    }

    // Covers the root with another screen and uncovers it again.
    void leaveAndComeBack()
    {
        // The push covers the root and the pop uncovers it, giving the root a fresh appearance
        // without a new screen.
        navigation->pushViewController(new ViewController);
        settleUi();
        navigation->popViewController();
        settleUi();
    }

    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<FakeAdProvider> ads = std::make_shared<FakeAdProvider>();
    std::shared_ptr<RecordingTab> tab = std::make_shared<RecordingTab>();
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
    std::shared_ptr<CoordinatorClient> child;
    const QString allForms = Constants::NavBar::allFormsTitle();
    const QString hint = Constants::Hint::goToBuildForms();
};

} // namespace

TEST_F(DashboardTest, AnEmptyDatabaseShowsAllFormsWithZeroAndTheHintAfterOneSecondForSevenSeconds)
{
    auto *screen = start<PeloraDashboardViewController>(tab);
    EXPECT_EQ(screen->title(), "My Forms");
    PeloraDashboardViewController::Grid *grid = screen->gridView();
    EXPECT_EQ(shownTiles(grid), QStringList({allForms + "=0"}));
    ASSERT_EQ(grid->numberOfItems(), 1);
    EXPECT_EQ(grid->cellAt(0)->lblCategory->text(), allForms);
    EXPECT_EQ(grid->cellAt(0)->lblCount->text(), "0");

    // 0.99 then 0.02 brackets the one-second delay: no toast at 0.99 seconds, one toast at 1.01.
    MainScheduler::advance(0.99);
    EXPECT_TRUE(toastTexts().isEmpty());
    MainScheduler::advance(0.02);
    ASSERT_EQ(toastTexts(), QStringList({hint}));
    EXPECT_EQ(Toast::visibleToasts().first()->parentWidget(), screen);
    // The hint appeared at 1.0 and lasts seven seconds. At 7.91 it is still up, and after 0.2 more
    // (8.11) it is gone.
    MainScheduler::advance(6.9);
    settleUi();
    EXPECT_EQ(toastTexts(), QStringList({hint}));
    MainScheduler::advance(0.2);
    settleUi();
    EXPECT_TRUE(toastTexts().isEmpty());

    // Again one second after each appearance.
    leaveAndComeBack();
    // A fresh appearance starts its own one-second delay.
    MainScheduler::advance(1.01);
    EXPECT_EQ(toastTexts(), QStringList({hint}));
}

TEST_F(DashboardTest, ComingBackWhileTheHintIsUpShowsOneHintAtATime)
{
    // Each return happens while the previous hint is still up, and exactly one hint text is
    // expected each time.
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            start<PeloraDashboardViewController>(tab);
        else
            leaveAndComeBack();
        MainScheduler::advance(1.01);
        EXPECT_EQ(toastTexts(), QStringList({hint}));
    }
    // The last one stays its full seven seconds.
    MainScheduler::advance(6.9);
    settleUi();
    EXPECT_EQ(toastTexts(), QStringList({hint}));
    MainScheduler::advance(0.2);
    settleUi();
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(DashboardTest, AHintDueAfterTheScreenIsGoneIsDropped)
{
    struct Case {
        const char *what;
        std::function<ViewController *()> start;
    };
    const Case cases[] = {
        {"forms dashboard", [this] { return start<PeloraDashboardViewController>(tab); }},
        {"PDF dashboard", [this] { return start<PeloraPDFDashboardViewController>(tab); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<ViewController> screen = c.start();
        // Halfway to the one-second hint.
        MainScheduler::advance(0.5);
        // Its coordinator and its stack let go of it before the hint is due.
        child.reset();
        navigation->setViewControllers({new ViewController});
        settleUi();
        ASSERT_TRUE(screen.isNull());
        MainScheduler::advance(1.0);
        settleUi();
        EXPECT_TRUE(toastTexts().isEmpty());
    }
}

TEST_F(DashboardTest, TemplateTilesFollowAllFormsInCodePointOrderAndNoHintIsShown)
{
    // Expected order: all forms first, then "B", "a", "b", since 'B' (66) sorts before 'a' (97).
    // All forms counts 2 + 1 = 3.
    for (const char *name : {"b", "a", "B"})
        storeTemplate(name);
    storeForms("b", 2);
    storeForms("B", 1);
    auto *screen = start<PeloraDashboardViewController>(tab);
    PeloraDashboardViewController::Grid *grid = screen->gridView();
    // "a" has no form and still gets its tile.
    EXPECT_EQ(shownTiles(grid), QStringList({allForms + "=3", "B=1", "a=0", "b=2"}));
    ASSERT_EQ(grid->numberOfItems(), 4);
    EXPECT_EQ(grid->cellAt(1)->lblCategory->text(), "B");
    EXPECT_EQ(grid->cellAt(3)->lblCount->text(), "2");
    MainScheduler::advance(2.0);
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(DashboardTest, CountsAndTemplatesAreReadAgainWhenTheDashboardAppearsAgain)
{
    storeTemplate("Inspection");
    auto *screen = start<PeloraDashboardViewController>(tab);
    // Kept to compare the model object across appearances.
    const std::shared_ptr<DashboardViewModel> first = screen->viewModel();
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({allForms + "=0", "Inspection=0"}));
    // Each read scans the store: the first appearance shows the model the
    // grid was made with instead of reading a second one.
    EXPECT_EQ(screen->gridView()->viewModel(), first);

    // Stored while the screen is up, so the grid doesn't change until the next appearance. "Audit"
    // has forms but no stored template and is still expected to get a tile after the re-read.
    storeForms("Inspection", 2);
    storeForms("Audit", 1);
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({allForms + "=0", "Inspection=0"}));
    leaveAndComeBack();
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({allForms + "=3", "Audit=1", "Inspection=2"}));
    EXPECT_EQ(screen->gridView()->cellAt(0)->lblCount->text(), "3");
    // One read per appearance: the screen and its grid share the new model.
    EXPECT_NE(screen->viewModel(), first);
    EXPECT_EQ(screen->gridView()->viewModel(), screen->viewModel());
}

TEST_F(DashboardTest, TheHintGoesByTheTemplatesReadAtThatAppearance)
{
    storeTemplate("Inspection");
    auto *screen = start<PeloraDashboardViewController>(tab);
    MainScheduler::advance(1.5);
    EXPECT_TRUE(toastTexts().isEmpty());

    // The last template deleted on the build tab: no tile left, so the hint.
    ASSERT_FALSE(PeloraTemplateListLocalStore().deleteTemplate("Inspection").has_value());
    leaveAndComeBack();
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({allForms + "=0"}));
    MainScheduler::advance(1.01);
    EXPECT_EQ(toastTexts(), QStringList({hint}));
}

TEST_F(DashboardTest, TheGridKeepsTheContentOffsetsFromTheWindowEdges)
{
    auto *screen = start<PeloraDashboardViewController>(tab);
    // Resized to the default size so the offsets below are measured at a known window height.
    window->resize(AppWindow::defaultWidth, AppWindow::defaultHeight);
    settleUi();
    QWidget *grid = screen->gridView();
    EXPECT_EQ(grid->parentWidget(), screen);
    EXPECT_EQ(grid->width(), screen->width());
    const int top = grid->mapTo(window.get(), QPoint(0, 0)).y();
    EXPECT_EQ(top, static_cast<int>(Constants::NavBar::contentTopOffset()));
    // The gap from the grid's bottom to the window's bottom must equal minus the floating button's
    // bottom offset.
    EXPECT_EQ(window->height() - (top + grid->height()), static_cast<int>(-Constants::FloatingButton::bottomOffset()));
}

// Tiles are told apart by what they are: a template titled like the tile
// of every form asks for its own forms.
TEST_F(DashboardTest, ATapWritesTheTileAndAsksTheTabForThatTemplatesForms)
{
    storeTemplate("Inspection");
    storeForms("Inspection", 1);
    storeTemplate(allForms);
    auto *screen = start<PeloraDashboardViewController>(tab);
    PeloraDashboardViewController::Grid *grid = screen->gridView();
    // Two tiles share the all-forms title. The first is the all-forms tile, counting all 1 form.
    // The second is the template of that name, with 0 forms.
    ASSERT_EQ(shownTiles(grid), QStringList({allForms + "=1", allForms + "=0", "Inspection=1"}));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(grid->cellAt(i), Qt::LeftButton);
    ASSERT_EQ(tab->reports.size(), 3);
    EXPECT_EQ(tab->reports[0].operation, "showFormList");
    EXPECT_EQ(tab->reports[0].name, std::nullopt);
    // The report carries the view coordinator the screen was started with.
    EXPECT_EQ(tab->reports[0].coordinator, child);
    EXPECT_EQ(tab->reports[1].name, allForms);
    EXPECT_EQ(tab->reports[2].name, "Inspection");
    // The two same-titled tiles are told apart in the console by identifier: allFormsIdentifier
    // for the first, the default for the template tile.
    EXPECT_TRUE(console.contains(tileLine(allForms, "1", PeloraGridModel::allFormsIdentifier())));
    EXPECT_TRUE(console.contains(tileLine(allForms, "0")));
    EXPECT_TRUE(console.contains(tileLine("Inspection", "1")));
}

TEST_F(DashboardTest, WithoutADelegateATapOnlyWritesTheTile)
{
    auto *screen = start<PeloraDashboardViewController>(nullptr);
    // Only lines written after the tap are compared, so start-up output doesn't count.
    const qsizetype before = console.lines().size();
    QTest::mouseClick(screen->gridView()->cellAt(0), Qt::LeftButton);
    EXPECT_EQ(console.lines().mid(before),
              QStringList({tileLine(allForms, "0", PeloraGridModel::allFormsIdentifier())}));
    EXPECT_TRUE(tab->reports.isEmpty());
}

TEST_F(DashboardTest, TheAppOpenAdIsLoadedOnceAndShownWhenItHasLoaded)
{
    auto *screen = start<PeloraDashboardViewController>(tab);
    // Exactly one app open ad is requested on start, with the configured ad unit identifier.
    ASSERT_EQ(ads->appOpenAds.size(), 1);
    EXPECT_EQ(ads->requestedIdentifiers, QStringList({AdConfiguration::adUnitIdentifier()}));
    FakeAppOpenAd *ad = ads->appOpenAds.first();
    EXPECT_EQ(screen->appOpenAd(), ad);
    EXPECT_EQ(ad->loads, 1);
    EXPECT_EQ(ad->delegate(), screen);
    EXPECT_EQ(ad->revenueDelegate(), screen);

    // Coming back to the tab loads nothing more.
    leaveAndComeBack();
    EXPECT_EQ(ad->loads, 1);

    // The ad is shown only once loading finishes. The fake's callbacks then let the screen write
    // didLoad, didDisplay and didPayRevenue.
    ad->finishLoading();
    EXPECT_EQ(ad->shows, 1);
    ad->payRevenue();
    EXPECT_TRUE(console.contains("didLoad"));
    EXPECT_TRUE(console.contains("didDisplay"));
    EXPECT_TRUE(console.contains("didPayRevenue"));
}

TEST_F(DashboardTest, AFailedAdLoadIsOnlyWrittenToTheConsole)
{
    auto *screen = start<PeloraDashboardViewController>(tab);
    FakeAppOpenAd *ad = ads->appOpenAds.first();
    ad->failLoading();
    EXPECT_EQ(ad->shows, 0);
    EXPECT_TRUE(console.contains("didFailToLoadAd"));
    // A failed load leaves the tiles as they were.
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({allForms + "=0"}));
}

TEST_F(DashboardTest, PDFTilesAreTheFoldersInCodePointOrderCountingOnlyPDFFiles)
{
    // "scan.PDF" is a PDF too: the extension counts in any case.
    makePDFFolder("b", {"one.pdf", "two.pdf", "scan.PDF", "notes.txt"});
    makePDFFolder("a", {});
    makePDFFolder("B", {"three.pdf"});
    auto *screen = start<PeloraPDFDashboardViewController>(tab);
    EXPECT_EQ(screen->title(), Constants::NavBar::pdfsTitle());
    PeloraPDFDashboardViewController::Grid *grid = screen->gridView();
    // notes.txt is not counted. The fourth grid cell's label is expected to append " PDF" to the
    // folder name, though its tile keeps the bare name.
    EXPECT_EQ(shownTiles(grid), QStringList({"B=1", "a=0", "b=3"}));
    ASSERT_EQ(grid->numberOfItems(), 3);
    EXPECT_EQ(grid->cellAt(2)->lblCategory->text(), "b PDF");
    EXPECT_EQ(grid->cellAt(2)->lblCount->text(), "3");
    MainScheduler::advance(2.0);
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(DashboardTest, PDFDashboardHintWhenNoFolderHoldsAFile)
{
    struct Case {
        const char *what;
        QStringList folders;
        QStringList tiles;
    };
    const Case cases[] = {
        {"no PDF folder", {}, {}},
        {"empty folders", {"Receipts", "Invoices"}, {"Invoices=0", "Receipts=0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &folder : c.folders)
            makePDFFolder(folder, {});
        auto *screen = start<PeloraPDFDashboardViewController>(tab);
        EXPECT_EQ(shownTiles(screen->gridView()), c.tiles);
        MainScheduler::advance(0.99);
        EXPECT_TRUE(toastTexts().isEmpty());
        MainScheduler::advance(0.02);
        EXPECT_EQ(toastTexts(), QStringList({hint}));
        // 1.01 + 7.0 = 8.01 seconds, past the hint's seven-second stay.
        MainScheduler::advance(7.0);
        settleUi();
        EXPECT_TRUE(toastTexts().isEmpty());
    }
}

TEST_F(DashboardTest, ADeletedFolderReportedThroughTheGridStoreLeavesTheGridAtOnce)
{
    makePDFFolder("Invoices", {"a.pdf"});
    makePDFFolder("Receipts", {"b.pdf"});
    auto *screen = start<PeloraPDFDashboardViewController>(tab);
    // The screen's own subscriber pointer is used to count its entries in the store.
    const StoreSubscriber *subscriber = screen;
    const std::shared_ptr<Store> store = GridViewReducer::shared().store();
    // Appearing again does not subscribe again.
    leaveAndComeBack();
    const auto subscribers = store->subscribers();
    // Exactly one entry after two appearances.
    EXPECT_EQ(std::count(subscribers.begin(), subscribers.end(), subscriber), 1);

    // The folder is removed on disk first. The dispatch only says that something was deleted, and
    // the grid is expected to re-read the folders.
    ASSERT_TRUE(QDir(root.documents() + "/PDF/Invoices").removeRecursively());
    store->dispatch(DeletedAction(true, IndexPath()));
    // Rebuilt within the dispatch, before any event is processed.
    EXPECT_EQ(shownTiles(screen->gridView()), QStringList({"Receipts=1"}));
    EXPECT_EQ(screen->gridView()->numberOfItems(), 1);

    // Gone with the screen: later dispatches reach nothing of it.
    window.reset();
    settleUi();
    const auto after = store->subscribers();
    EXPECT_EQ(std::count(after.begin(), after.end(), subscriber), 0);
    // A dispatch with the screen gone is expected to run without touching it.
    store->dispatch(DeletedAction(true, IndexPath()));
}

TEST_F(DashboardTest, DeletingAFolderThroughItsTileMenuRemovesItFromDiskAndFromTheGridAtOnce)
{
    PDFFolderActions::setShared(nullptr); // the real folder actions
    makePDFFolder("Invoices", {"a.pdf"});
    makePDFFolder("Receipts", {"b.pdf"});
    auto *screen = start<PeloraPDFDashboardViewController>(tab);
    PeloraPDFDashboardViewController::Grid *grid = screen->gridView();
    ASSERT_EQ(shownTiles(grid), QStringList({"Invoices=1", "Receipts=1"}));

    QTest::mouseClick(grid->cellAt(0)->moreButton, Qt::LeftButton);
    QPushButton *remove = nullptr;
    // Takes the last visible button titled "Delete", which is the tile menu's item.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == "Delete")
            remove = button;
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Advancing by zero runs the tasks that are already due, which brings up the confirmation.
    MainScheduler::advance(0.0); // the confirmation comes up on the next turn
    settleUi();
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Confirm delete");
    // pressAction must report that a "Delete" action was found.
    ASSERT_TRUE(alert->pressAction("Delete"));

    // At once, before any event is processed.
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/PDF/Invoices"));
    EXPECT_TRUE(QFileInfo::exists(root.documents() + "/PDF/Receipts/b.pdf"));
    EXPECT_EQ(shownTiles(grid), QStringList({"Receipts=1"}));
    EXPECT_EQ(grid->numberOfItems(), 1);
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    // After settling, the alert is gone and the remaining cell shows "Receipts PDF".
    EXPECT_EQ(grid->cellAt(0)->lblCategory->text(), "Receipts PDF");
}

TEST_F(DashboardTest, APDFTileTapAsksForThatFolderAndThePlusButtonForANewFolder)
{
    makePDFFolder(Constants::NavBar::allPDFsTitle(), {});
    // Its leading space sorts it before the other folder, because space (32) has a lower code
    // point than any letter. It is tile 0.
    makePDFFolder(" Site 4 ", {"x.pdf"});
    auto *screen = start<PeloraPDFDashboardViewController>(tab);
    auto *plus = navigation->navigationBar()->findChild<QToolButton *>("plusButton");
    ASSERT_NE(plus, nullptr);
    EXPECT_FALSE(plus->icon().isNull());
    QTest::mouseClick(screen->gridView()->cellAt(0), Qt::LeftButton);
    QTest::mouseClick(screen->gridView()->cellAt(1), Qt::LeftButton);
    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_EQ(tab->reports.size(), 3);
    // Names go out as they are: no trimming, and "All PDFs" is an ordinary folder here.
    EXPECT_EQ(tab->reports[0].operation, "showPDFList");
    EXPECT_EQ(tab->reports[0].name, " Site 4 ");
    // The second report is for the folder titled like "All PDFs", reported by its plain name.
    EXPECT_EQ(tab->reports[1].name, Constants::NavBar::allPDFsTitle());
    EXPECT_EQ(tab->reports[2].operation, "createFolder");
    for (const Report &report : tab->reports)
        EXPECT_EQ(report.coordinator, child);
    EXPECT_TRUE(console.contains(tileLine(" Site 4 ", "1")));
}

TEST_F(DashboardTest, WithoutADelegateThePDFDashboardOnlyWritesTappedTiles)
{
    makePDFFolder("Invoices", {"a.pdf"});
    auto *screen = start<PeloraPDFDashboardViewController>(nullptr);
    QTest::mouseClick(screen->gridView()->cellAt(0), Qt::LeftButton);
    // Called directly, as the plus button would. With no delegate, nothing is reported.
    screen->createFolder();
    EXPECT_TRUE(console.contains(tileLine("Invoices", "1")));
    EXPECT_TRUE(tab->reports.isEmpty());
}
