/*
 * Tests the help-video list behind the app's demo tab, from the data up to the screen.
 * VideoListViewModel turns a title-to-address hash into sixteen rows, and HelpVideoConfiguration
 * builds that hash from the shipped addresses, letting the first local JSON file found replace the
 * entries it lists. TestListUIModel rows are checked for keyed JSON coding. PlayerCell is checked
 * showing a row's texts and playing its video through FakeVideoPreloadManager. The DemoTabTest
 * fixture starts the five tabs on a test clock and follows the demo tab being shown, paged, left
 * and shown again.
 */
#include "AnimationView.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "DemoViewController.h"
#include "FakeVideoPreloadManager.h"
#include "HelpVideoConfiguration.h"
#include "IsolatedConfigFolders.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PagedTableView.h"
#include "PlayerCell.h"
#include "QtMessageCapture.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabFiveCoordinator.h"
#include "TempRoot.h"
#include "TestListUIModel.h"
#include "UiTestSupport.h"
#include "VideoListViewModel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty MetaData when the row is null or carries none, so the tests can look up values
// without a null check of their own.
Vistrel::MetaData metaDataOf(const Vistrel::ListUIModelItem &item)
{
    return item && item->metaData() ? *item->metaData() : Vistrel::MetaData();
}

// A local deployment file giving every help video the address
// file:///help/<position>.mp4.
void writeLocalAddresses(const QString &applicationSupport)
{
    QJsonArray entries;
    int position = 1;
    for (const auto &video : VideoListViewModel::helpVideos())
        entries.append(QJsonObject{{"videoId", video.id},
                                   {"videoTitle", video.title},
                                   {"videoURL", QStringLiteral("file:///help/%1.mp4").arg(position++)}});
    // The fresh Application Support folder may not exist yet, and QFile does not create folders.
    QDir().mkpath(applicationSupport);
    QFile file(QDir(applicationSupport).filePath(HelpVideoConfiguration::fileName()));
    // A failed ASSERT here returns from this helper only; the failure is still recorded against
    // the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"helpVideos", entries}}).toJson());
}

// Matches the format writeLocalAddresses uses, so the nth help video's address can be compared
// with what the preloader plays.
QUrl localAddress(int position)
{
    return QUrl(QStringLiteral("file:///help/%1.mp4").arg(position));
}

} // namespace

TEST(VideoListViewModel, SixteenHelpVideosInOrderWithTheirConfiguredAddresses)
{
    struct Expected {
        QString id;
        QString title;
        QString description;
    };
    // Rows are listed in the order the model is expected to give them. Two rows share the id "3C",
    // so only the title tells them apart.
    const Expected expected[] = {
        {"1", "Create Form Template",
         "Go to the build form tab. Tap the '+' button, give a template name and start adding rows. Choose among "
         "more than 15 input types."},
        {"2", "Create Options Picker", "Choose single or multi option pickers and add your own options."},
        {"3g", "Fill Forms & Save to Google Sheets",
         "Tap the cloud icon and enter your Google credentials to save the form item in Google sheets located in "
         "your Google Drive root folder"},
        {"3h", "Fill Forms & Save to Microsoft Excel",
         "Tap the MS Excel icon to create an excel sheet from the filled out forms"},
        {"3", "Fill Forms & Create PDF",
         "Go to Pelora Forms tab and start filling forms. Save and generate PDF from filled out forms. Share the "
         "generated PDF across platforms."},
        {"3A", "Share PDF Across Platforms.", "Share the generated PDF across platforms."},
        {"3B", "Share PDF From List", "Share the generated PDF across platforms from the PDF list."},
        {"3C", "Share Form Templates", "Export and share the created form templates for collaboration."},
        {"3C", "Import Form Templates", "Import form templates and start using them straight away in the app."},
        {"4", "Scan Documents & Barcodes", "Easily scan documents/text and barcodes while filling up forms."},
        {"5", "Measure using Augmented Reality",
         "Measure real world objects using Augmented Reality on the go. The AR based measurement uses Apple's AR "
         "Engine and is accurate as well."},
        {"7", "Lock PDF", "Lock and protect PDF files to prevent unathorized access."},
        {"8", "Rename PDF", "Rename generated PDF files."},
        {"9", "Add Company Name", "Add your company name in the PDF header and promote your brand."},
        {"10", "Configure Email Trigger",
         "Add the email ids you want to trigger the PDF. Add relevant subject, body, CC, etc,."},
        {"11", "Add and Affix Stamps", "Add custom work-flow stamps as per your needs."},
    };
    // One address missing from the settings.
    QHash<QString, QString> addresses;
    // Keyed by title: keyed by id, the two "3C" rows would collapse into one address.
    for (const Expected &e : expected)
        addresses.insert(e.title, "https://videos.test/" + e.id + ".mp4");
    // With this entry gone, the "Lock PDF" row must carry no kVideoURL key at all, rather than an
    // empty one.
    addresses.remove("Lock PDF");

    const VideoListViewModel model(addresses);
    const auto rows = model.outputModel();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Each row must be a TestListUIModel. A row of another type casts to null and stops this
        // iteration.
        const auto entry = std::dynamic_pointer_cast<const TestListUIModel>(rows->at(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->identifier(), QString("TestListUIModel"));
        EXPECT_TRUE(entry->name());
        const Vistrel::MetaData metaData = metaDataOf(entry);
        EXPECT_EQ(metaData.value(Vistrel::kVideoId), expected[i].id);
        EXPECT_EQ(metaData.value(Vistrel::kVideoTitle), expected[i].title);
        EXPECT_EQ(metaData.value(Vistrel::kVideoDescription), expected[i].description);
        if (expected[i].title == "Lock PDF")
            EXPECT_FALSE(metaData.contains(Vistrel::kVideoURL));
        else
            EXPECT_EQ(metaData.value(Vistrel::kVideoURL), "https://videos.test/" + expected[i].id + ".mp4");
    }
}

namespace {

// An empty profile: fresh Application Support and configuration folders, so
// no real setting of this machine leaks in.
class HelpVideoConfigurationTest : public ::testing::Test {
protected:
    // Truncate matters when a file is rewritten: the short broken content written later must fully
    // replace the longer valid file already there.
    static void write(const QString &folder, const QByteArray &content)
    {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(HelpVideoConfiguration::fileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Builds a settings file with a single entry, for "Rename PDF", at the given address. Raw
    // strings keep the JSON quotes unescaped.
    static QByteArray renameAt(const QString &url)
    {
        return R"({"helpVideos": [{"videoId": "8", "videoTitle": "Rename PDF", "videoURL": ")" + url.toUtf8() +
               R"("}]})";
    }

    // Both members are built before each test and removed after it, so every test starts with
    // empty folders.
    TempRoot root;
    IsolatedConfigFolders config;
};

} // namespace

TEST_F(HelpVideoConfigurationTest, TheShippedFileAddressesEveryHelpVideo)
{
    // No local file has been written in the fresh folders, so only the shipped addresses can be in
    // play.
    EXPECT_TRUE(HelpVideoConfiguration::localFilePath().isEmpty());
    const QHash<QString, QString> shipped = HelpVideoConfiguration::videoURLs();
    EXPECT_EQ(shipped.size(), 16);
    for (const auto &video : VideoListViewModel::helpVideos()) {
        SCOPED_TRACE(video.title);
        // StrictMode makes a malformed address parse as invalid instead of being quietly repaired
        // by tolerant parsing.
        const QUrl address(shipped.value(video.title), QUrl::StrictMode);
        EXPECT_TRUE(address.isValid());
        EXPECT_EQ(address.scheme(), "https");
    }
}

TEST_F(HelpVideoConfigurationTest, TheInstallationsFileReplacesTheAddressesItLists)
{
    // Read before any local file exists, so these are the shipped addresses alone.
    const QHash<QString, QString> shipped = HelpVideoConfiguration::videoURLs();
    const QString userFolder = config.userConfig.path() + "/PeloraForms";
    write(userFolder, renameAt("file:///user/rename.mp4"));
    // The user file lists only "Rename PDF", so only that entry changes.
    EXPECT_EQ(HelpVideoConfiguration::videoURLs().value("Rename PDF"), "file:///user/rename.mp4");

    // Application Support comes first; only the first file found counts.
    write(root.applicationSupport(), renameAt("file:///support/rename.mp4"));
    // Both files now list "Rename PDF". The Application Support one wins, and "Lock PDF", listed
    // by neither, keeps its shipped address.
    const QHash<QString, QString> merged = HelpVideoConfiguration::videoURLs();
    EXPECT_EQ(merged.value("Rename PDF"), "file:///support/rename.mp4");
    EXPECT_EQ(merged.value("Lock PDF"), shipped.value("Lock PDF"));

    // A broken file is reported and the shipped addresses stay.
    write(root.applicationSupport(), "{\"helpVideos\": [");
    // A broken first file does not fall back to the still-valid user file: the result is the
    // shipped hash exactly.
    QtMessageCapture messages;
    EXPECT_EQ(HelpVideoConfiguration::videoURLs(), shipped);
    EXPECT_TRUE(messages.contains(QtWarningMsg, "HelpVideos.json is left out"));
}

TEST(HelpVideoConfiguration, FilesThatAreNotHelpVideoSettingsAreRejected)
{
    struct Case {
        const char *json;
        bool readable;
        int addresses;
    };
    // A top-level array, an object without helpVideos, and helpVideos given as an object are all
    // unreadable. An empty array is readable with no addresses. In the last case only "C" counts:
    // "A" has a numeric address, the next entry has no title, and "x" is not an object.
    const Case cases[] = {
        {"[]", false, 0},
        {"{}", false, 0},
        {R"({"helpVideos": {}})", false, 0},
        {R"({"helpVideos": []})", true, 0},
        // Entries without a text title or address are skipped, the rest kept.
        {R"({"helpVideos": [{"videoTitle": "A", "videoURL": 3}, {"videoURL": "https://v.test/b.mp4"}, "x",
                            {"videoTitle": "C", "videoURL": "https://v.test/c.mp4"}]})",
         true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QtMessageCapture messages;
        QString error;
        // When parse gives no value, it must fill the error text; when it gives one, the error is
        // not checked.
        const auto read = HelpVideoConfiguration::parse(c.json, &error);
        EXPECT_EQ(read.has_value(), c.readable);
        if (read)
            EXPECT_EQ(read->size(), c.addresses);
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TestListUIModel, KeyedCodingWritesOnlyWhatIsPresent)
{
    TestListUIModel entry;
    // A default entry has only its identifier set, so only that key is written.
    EXPECT_EQ(entry.encode(), QJsonObject({{"identifier", "TestListUIModel"}}));
    entry.setMetaData(Vistrel::MetaData{{Vistrel::kVideoId, "3C"}});
    entry.setName(QString("Help video"));
    const QJsonObject full = entry.encode();
    EXPECT_EQ(full, QJsonObject({{"metaData", QJsonObject({{"videoId", "3C"}})},
                                 {"identifier", "TestListUIModel"},
                                 {"name", "Help video"}}));
    // Decoding the full encoding must give back an equal entry.
    EXPECT_EQ(TestListUIModel::decode(full), entry);

    // A missing key reads as absent, the identifier too.
    const auto bare = TestListUIModel::decode(QJsonObject());
    // An empty object still decodes, with every field absent, including the identifier that a
    // default-built entry has.
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->identifier());
    EXPECT_FALSE(bare->metaData());
    EXPECT_FALSE(bare->name());

    // A key of the wrong type rejects the whole object, even when nested inside metaData.
    EXPECT_FALSE(TestListUIModel::decode(QJsonObject({{"identifier", 1}})));
    EXPECT_FALSE(TestListUIModel::decode(QJsonObject({{"name", QJsonArray()}})));
    EXPECT_FALSE(TestListUIModel::decode(QJsonObject({{"metaData", QJsonObject({{"videoId", true}})}})));
}

namespace {

// The description is the title plus " explained", as the texts checked later expect. A missing url
// leaves the kVideoURL key out rather than empty.
std::shared_ptr<TestListUIModel> helpEntry(const QString &title, const std::optional<QString> &url)
{
    auto entry = std::make_shared<TestListUIModel>();
    Vistrel::MetaData metaData{{Vistrel::kVideoTitle, title}, {Vistrel::kVideoDescription, title + " explained"}};
    if (url)
        metaData.insert(Vistrel::kVideoURL, *url);
    entry->setMetaData(metaData);
    return entry;
}

} // namespace

TEST(PlayerCell, ConfiguringShowsTheTextsAndPlaysTheVideo)
{
    // The fake records each player the cell asks for, with its plays, seeks and sink, so the test
    // reads the cell's playback from it.
    FakeVideoPreloadManager preloader;
    PlayerCell cell;
    cell.resize(390, 844);
    cell.show();
    // Before any video: nothing to play, pause or rewind.
    cell.play();
    // None of play, pause or seekToStart asks for a player while no video is configured.
    cell.pause();
    cell.seekToStart();
    EXPECT_TRUE(preloader.players.isEmpty());

    cell.configure(helpEntry("Lock PDF", "https://videos.test/lock.mp4"));
    EXPECT_EQ(cell.lblTitle->text(), "Lock PDF");
    EXPECT_EQ(cell.lblDescription->text(), "Lock PDF explained");
    EXPECT_EQ(cell.url, QUrl("https://videos.test/lock.mp4"));
    EXPECT_TRUE(cell.playerView->isVisible());
    // Configuring starts playback at once, without a separate play call.
    EXPECT_EQ(preloader.playing(), QList<QUrl>({QUrl("https://videos.test/lock.mp4")}));
    // The player renders into the cell's own view.
    EXPECT_EQ(preloader.players.last()->sink, cell.playerView->videoSink());

    // The list's play on display resumes the same video rather than restarting it.
    cell.play();
    // Still one player: playing after configure reuses it instead of asking for a new one.
    EXPECT_EQ(preloader.players.size(), 1);
    cell.seekToStart();
    // seekToStart shows up as a single seek to position 0.
    EXPECT_EQ(preloader.players.last()->seeks, QList<qint64>({0}));
    cell.pause();
    EXPECT_TRUE(preloader.playing().isEmpty());
    // A pause called by the cell is recorded on the view as the Hidden reason.
    EXPECT_EQ(cell.playerView->pauseReason(), Vistrel::PauseReason::Hidden);
    cell.play();
    // Resuming after the pause counts as a further play on the same player.
    EXPECT_EQ(preloader.players.last()->plays, 2);
}

TEST(PlayerCell, ARowWithoutAUsableAddressShowsNoVideoEvenInACellThatHadOne)
{
    struct Case {
        const char *name;
        std::shared_ptr<TestListUIModel> entry;
        QString title;
    };
    // Metadata explicitly absent, unlike a row whose metadata merely lacks an address.
    auto noMetaData = std::make_shared<TestListUIModel>();
    noMetaData->setMetaData(std::nullopt);
    const Case cases[] = {
        {"no address", helpEntry("Rename PDF", std::nullopt), "Rename PDF"},
        {"not an address", helpEntry("Rename PDF", "not an address"), "Rename PDF"},
        {"a relative one", helpEntry("Rename PDF", "videos/rename.mp4"), "Rename PDF"},
        {"no metadata", noMetaData, ""},
        {"no row", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeVideoPreloadManager preloader;
        PlayerCell cell;
        cell.show();
        // Each case starts from a cell already playing a video, so the test shows that the old
        // player is released, not just that no new one is made.
        cell.configure(helpEntry("Lock PDF", "https://videos.test/lock.mp4"));
        ASSERT_EQ(preloader.alivePlayers(), 1);

        cell.configure(c.entry);
        EXPECT_EQ(cell.lblTitle->text(), c.title);
        EXPECT_FALSE(cell.url);
        EXPECT_FALSE(cell.playerView->isVisible());
        // The earlier player is no longer alive once the unusable row is configured.
        EXPECT_EQ(preloader.alivePlayers(), 0);
        cell.play();
        // The count stays at the one player from the first configure: play on an addressless cell
        // makes none.
        EXPECT_EQ(preloader.players.size(), 1);
    }
}

// A video that cannot be played leaves its texts and a line in the box that
// it is unavailable, never a blank box; a playable one in the same cell
// shows again.
TEST(PlayerCell, AVideoThatCannotBePlayedIsSaidToBeUnavailable)
{
    enum class Video { playable, noAddress, failsAtOnce, failsLater };
    const struct {
        const char *name;
        Video video;
        bool unavailable;
    } cases[] = {
        {"a video that plays", Video::playable, false},
        {"no address", Video::noAddress, true},
        {"a video already known not to load", Video::failsAtOnce, true},
        {"a video that fails while loading", Video::failsLater, true},
    };
    const QString address = QStringLiteral("https://videos.test/lock.mp4");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeVideoPreloadManager preloader;
        // The fake refuses this address from the start, so the cell learns of the failure during
        // configure.
        if (c.video == Video::failsAtOnce)
            preloader.unplayable.append(QUrl(address));
        PlayerCell cell;
        cell.resize(390, 844);
        cell.show();
        cell.configure(helpEntry("Lock PDF", c.video == Video::noAddress ? std::optional<QString>()
                                                                         : std::optional<QString>(address)));
        // Here the failure comes after the player exists, and the unavailable line must stay
        // hidden until then.
        if (c.video == Video::failsLater) {
            ASSERT_FALSE(preloader.players.isEmpty());
            EXPECT_FALSE(cell.lblUnavailable->isVisible());
            preloader.players.last()->fail();
        }
        EXPECT_EQ(cell.lblTitle->text(), "Lock PDF");
        EXPECT_EQ(cell.lblDescription->text(), "Lock PDF explained");
        EXPECT_TRUE(cell.lblTitle->isVisible());
        EXPECT_EQ(cell.lblUnavailable->isVisible(), c.unavailable);
        // The text is set whether or not the line is shown.
        EXPECT_EQ(cell.lblUnavailable->text(), "This video is unavailable.");
        EXPECT_EQ(cell.playerView->isVisible(), !c.unavailable);
        EXPECT_TRUE(cell.bgView->isVisible());

        // The cell shows the next row's video, which plays.
        cell.configure(helpEntry("Rename PDF", QStringLiteral("https://videos.test/rename.mp4")));
        // Configuring a playable row clears the unavailable state left by the previous row.
        EXPECT_FALSE(cell.lblUnavailable->isVisible());
        EXPECT_TRUE(cell.playerView->isVisible());
    }
}

TEST(PlayerCell, TheVideoBoxTakesAShareOfTheScreenWidth)
{
    struct Case {
        int screenWidth;
        int boxWidth;
    };
    // Worked numbers: 390 × 0.6 = 234 and 767 × 0.6 = 460.2 → 460, while 768 × 0.4 = 307.2 → 307
    // and 1024 × 0.4 = 409.6 → 410. Below 768 the box takes 0.6 of the width, from 768 on 0.4,
    // rounded to the nearest pixel.
    const Case cases[] = {{390, 234}, {767, 460}, {768, 307}, {1024, 410}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screenWidth);
        QWidget screen;
        screen.resize(c.screenWidth, 844);
        // Parented to the screen, so the cell is deleted with it at the end of each iteration.
        auto *cell = new PlayerCell(&screen);
        cell->setGeometry(screen.rect());
        screen.show();
        // Lets layout and resize events run, so the box's width reflects the screen size.
        settleUi();
        EXPECT_EQ(cell->widthMultiplier, c.boxWidth);
        EXPECT_EQ(cell->bgView->width(), c.boxWidth);
    }
}

namespace {

// The app's five tabs in a window, with the help videos read from a local
// deployment file and played by fakes.
class DemoTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On the test clock, animations and scheduled tasks move only when the test calls
        // MainScheduler::advance.
        MainScheduler::useTestClock(true);
        // Written before the tabs start, so the help list reads its addresses from this file.
        writeLocalAddresses(root.applicationSupport());
        // The decorator must be set as the coordinator before startDecorator and start run.
        decorator = std::make_shared<TabCoordinatorDecorator>(&window);
        tabs = std::make_shared<TabCoordinator>();
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window.show();
        settleUi();
    }
    void TearDown() override
    {
        // Tabs go before the decorator. settleUi then processes the deferred deletions before the
        // scheduler's test tasks are cleared and the real clock is restored.
        tabs.reset();
        decorator.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    TabBarController *bar() const { return decorator->tabBarController(); }
    NavigationController *demoNavigation() const
    {
        // The fifth child is the demo tab.
        return decorator->children[4]->coordinator()->navigationController();
    }
    DemoViewController *demo() const
    {
        // qobject_cast gives null when the top screen is not a DemoViewController, so a null check
        // on demo() covers that case too.
        return qobject_cast<DemoViewController *>(demoNavigation()->topViewController());
    }
    void select(int tab)
    {
        bar()->setSelectedIndex(tab);
        settleUi();
    }

    // Declared before the window, so the folders, the fake preloader and the console capture
    // outlive it.
    TempRoot root;
    FakeVideoPreloadManager preloader;
    ConsoleLog::Capture console;
    AppWindow window;
    std::shared_ptr<TabCoordinatorDecorator> decorator;
    std::shared_ptr<TabCoordinator> tabs;
};

} // namespace

TEST_F(DemoTabTest, TheDemoTabIsTheHelpVideoScreenAndPlaysNothingUntilShown)
{
    // Before the tab is shown, the screen exists with no list and no delegate, and no video player
    // has been made.
    ASSERT_NE(demo(), nullptr);
    EXPECT_EQ(demoNavigation()->viewControllers().size(), 1);
    EXPECT_EQ(decorator->children[4]->coordinator()->childCoordinators().size(), 1u);
    EXPECT_EQ(demo()->coordinatorDelegate(), nullptr);
    EXPECT_EQ(demo()->listView(), nullptr);
    EXPECT_TRUE(preloader.players.isEmpty());

    // Without its decorator the tab opens nothing.
    TabFiveCoordinator alone;
    // Started alone, the coordinator has nothing to attach to. The test only needs start() to
    // return.
    alone.start();
}

TEST_F(DemoTabTest, ShowingTheTabPlaysTheFirstVideoUnderTheSwipeHint)
{
    select(4);
    DemoViewController *screen = demo();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Demo");
    EXPECT_TRUE(demoNavigation()->isNavigationBarHidden());
    // Showing the tab clears the preloader's cache once, before the first video is asked for.
    EXPECT_EQ(preloader.cacheClears, 1);

    DemoViewController::List *list = screen->listView();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry(), screen->rect());
    Vistrel::PagedTableView *table = list->listTableView();
    EXPECT_EQ(table->numberOfRows(), 16);
    EXPECT_EQ(table->contentOffset(), 0);
    // Each row fills the window height, so one page shows exactly one video.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), window.height());
    PlayerCell *first = list->cellAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lblTitle->text(), "Create Form Template");
    EXPECT_EQ(preloader.playing(), QList<QUrl>({localAddress(1)}));

    // The hint plays twice over the rows, then goes.
    AnimationView *hint = screen->animationView();
    // The hint is the last child of the list, so it draws above the rows and covers the whole
    // screen.
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->animationName(), "demoswipe");
    EXPECT_EQ(hint->parentWidget(), list);
    EXPECT_EQ(list->children().last(), hint);
    EXPECT_EQ(hint->geometry(), screen->rect());
    EXPECT_EQ(hint->playCount(), 2);
    EXPECT_EQ(hint->animationSpeed(), 1.0);
    EXPECT_EQ(hint->contentMode(), AnimationView::ContentMode::AspectFit);
    EXPECT_TRUE(hint->isAnimationPlaying());
    ASSERT_TRUE(hint->isLoaded());
    // Stopping 0.05 before the two plays end leaves the hint running. The further 0.1 passes the
    // end, so the hint logs that it finished and is removed.
    MainScheduler::advance(2 * hint->duration() - 0.05);
    settleUi();
    EXPECT_FALSE(console.contains("Animation finished!"));
    MainScheduler::advance(0.1);
    settleUi();
    EXPECT_TRUE(console.contains("Animation finished!"));
    EXPECT_EQ(screen->animationView(), nullptr);

    // The next page plays the next video and pauses the one left behind.
    table->setScrollAnimationDuration(0);
    // With the scroll animation set to zero, the key's page change completes within settleUi.
    QTest::keyClick(table, Qt::Key_Down);
    settleUi();
    EXPECT_EQ(list->cellAt(1)->lblTitle->text(), "Create Options Picker");
    EXPECT_EQ(preloader.playing(), QList<QUrl>({localAddress(2)}));

    // A quick swipe that starts on the row's title brings the next row too.
    QLabel *title = list->cellAt(1)->lblTitle;
    // A 300-pixel upward drag that starts on a label, not on the table itself, still pages. It
    // lands two pages down, on the third video.
    const QPoint from = title->rect().center();
    QTest::mousePress(title, Qt::LeftButton, {}, from);
    QTest::mouseMove(title, from - QPoint(0, 150));
    QTest::mouseMove(title, from - QPoint(0, 300));
    QTest::mouseRelease(title, Qt::LeftButton, {}, from - QPoint(0, 300));
    settleUi();
    EXPECT_EQ(table->contentOffset(), 2 * table->pageHeight());
    EXPECT_EQ(preloader.playing(), QList<QUrl>({localAddress(3)}));
}

TEST_F(DemoTabTest, LeavingTheTabStopsEveryVideoAndComingBackStartsAfresh)
{
    select(4);
    DemoViewController *screen = demo();
    ASSERT_NE(screen->listView(), nullptr);
    screen->listView()->listTableView()->setScrollAnimationDuration(0);
    QTest::keyClick(screen->listView()->listTableView(), Qt::Key_Down);
    ASSERT_FALSE(preloader.playing().isEmpty());

    // Left before the hint ended: it goes with the list, unfinished.
    select(0);
    // Leaving the tab removes the list and the unfinished hint, releases every player and clears
    // the cache a second time.
    EXPECT_EQ(screen->listView(), nullptr);
    EXPECT_EQ(screen->animationView(), nullptr);
    EXPECT_EQ(preloader.alivePlayers(), 0);
    EXPECT_EQ(preloader.cacheClears, 2);
    EXPECT_FALSE(demoNavigation()->isNavigationBarHidden());
    // Ten units is well past the hint's end. No "finished" line appears, because the hint was
    // destroyed before it ended.
    MainScheduler::advance(10);
    settleUi();
    EXPECT_FALSE(console.contains("Animation finished!"));

    // Coming back rebuilds everything: offset 0, the first video, a new hint and a third cache
    // clear.
    select(4);
    ASSERT_NE(screen->listView(), nullptr);
    EXPECT_EQ(screen->listView()->listTableView()->contentOffset(), 0);
    EXPECT_EQ(preloader.playing(), QList<QUrl>({localAddress(1)}));
    ASSERT_NE(screen->animationView(), nullptr);
    EXPECT_TRUE(screen->animationView()->isAnimationPlaying());
    EXPECT_EQ(preloader.cacheClears, 3);
}

TEST_F(DemoTabTest, ChosenFromTheTabBarByKeysTheVideosTakeTheArrowAndPageKeys)
{
    // The window must be active for focus and key events to reach its widgets.
    QApplication::setActiveWindow(&window);
    // The tab button is found by its object name, tabBarButton:4 for the demo tab.
    auto *demoButton = bar()->tabBar()->findChild<QAbstractButton *>(QStringLiteral("tabBarButton:4"));
    ASSERT_NE(demoButton, nullptr);
    demoButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settleUi();
    ASSERT_NE(demo(), nullptr);
    ASSERT_TRUE(demo()->isVisible());
    Vistrel::PagedTableView *table = demo()->listView()->listTableView();
    table->setScrollAnimationDuration(0);
    // Choosing the tab by keys moves the focus to the table, which then takes the paging keys.
    ASSERT_EQ(QApplication::focusWidget(), table) << "the videos have the keys";

    // Each key moves one video, sent where the focus is, as a person's keys go.
    const struct {
        // Worked steps: Down goes to page 1, PageDown to 2, Up back to 1 and PageUp to 0. A second
        // PageUp stays at 0, the first page.
        Qt::Key key;
        int page;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_Up, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_PageUp, 0}};
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        settleUi();
        EXPECT_EQ(table->currentPage(), step.page) << step.key;
    }
}
