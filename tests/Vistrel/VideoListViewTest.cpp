/*
 * Tests the Vistrel list view's paged table: empty states, rows one screen high, paging by keys,
 * drags and wheel, resizing, taps, cell reuse, cells given rows of another type, refreshing, the
 * navigation-bar hook, and PlayerModel JSON coding. Most tests build a ListOnScreen 390 by 844 and
 * drive its PagedTableView with keys, timed drags and wheel events, then read back offsets,
 * visible rows and cell state. Two tests build the list by hand to choose the cell type or the
 * parent.
 */
#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

using Vistrel::IndexPath;

// A null view model, a model with no list and an empty list must all behave alike. instances()
// staying 0 shows no cell was ever built.
TEST(VideoList, WithoutRowsTheTableIsEmptyWhiteAndPaged)
{
    struct Case {
        const char *name;
        std::shared_ptr<RowsViewModel> model;
    };
    const Case cases[] = {
        {"no view model", nullptr},
        {"no list", std::make_shared<RowsViewModel>()},
        {"empty list", std::make_shared<RowsViewModel>(Vistrel::ListUIModelList())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListOnScreen screen(c.model);
        Vistrel::PagedTableView *table = screen.table();
        EXPECT_EQ(table->numberOfRows(), 0);
        EXPECT_TRUE(table->visibleCells().isEmpty());
        EXPECT_TRUE(table->isPagingEnabled());
        EXPECT_EQ(table->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(table->geometry(), screen.list->rect());
        // Nothing to scroll, play or preload.
        drag(table, -300, false);
        drag(table, -300, true);
        EXPECT_EQ(table->contentOffset(), 0);
        EXPECT_TRUE(screen.preloader.preloads.isEmpty());
        EXPECT_EQ(RecordingCell::instances(), 0);
    }
}

// The table is 790 high but rows stay 844, the window's height, so row 2 spans 1688 to 2532.
TEST(VideoList, EveryRowIsOneScreenHighAndTheListPagesRowByRow)
{
    // Shorter than the screen, as above a tab bar.
    ListOnScreen screen(3, 790);
    Vistrel::PagedTableView *table = screen.table();
    ASSERT_EQ(table->height(), 790);
    ASSERT_EQ(table->numberOfRows(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->rectForRow({0, row}), QRect(0, row * 844, 390, 844));
    // The empty footer adds nothing below the last row.
    EXPECT_EQ(table->contentHeight(), 3 * 844);

    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->contentOffset(), 844);
    // PageDown moves one page, the same as Down.
    QTest::keyClick(table, Qt::Key_PageDown);
    EXPECT_EQ(table->contentOffset(), 2 * 844);
    // The last page is as far as it goes.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->contentOffset(), 2 * 844);
    QTest::keyClick(table, Qt::Key_Home);
    EXPECT_EQ(table->contentOffset(), 0);

    // A slow drag comes to rest on the nearest page, a flick on the next.
    drag(table, -300, false);
    EXPECT_EQ(table->contentOffset(), 0);
    drag(table, -500, false);
    EXPECT_EQ(table->contentOffset(), 844);
    drag(table, -60, true);
    EXPECT_EQ(table->contentOffset(), 2 * 844);
    drag(table, 60, true);
    EXPECT_EQ(table->contentOffset(), 844);
    QWheelEvent wheel(QPointF(100, 100), QPointF(table->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table, &wheel);
    EXPECT_EQ(table->contentOffset(), 2 * 844);
}

// Two Downs reach row 2 at 1688. After resizing to 700 high, row 2 starts at 2 * 700 = 1400 and
// the offset follows it, so the same row stays shown.
TEST(VideoList, RowsFollowTheScreenSizeAndKeepThePage)
{
    ListOnScreen screen(4);
    Vistrel::PagedTableView *table = screen.table();
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    screen.window.resize(600, 700);
    screen.list->resize(600, 700);
    settleUi();
    EXPECT_EQ(table->rectForRow({0, 2}), QRect(0, 1400, 600, 700));
    EXPECT_EQ(table->contentOffset(), 1400);
    EXPECT_EQ(table->indexPathsForVisibleRows(), QList<IndexPath>({{0, 2}}));
}

TEST(VideoList, TappingARowHandsItsRowToSelectedCallback)
{
    ListOnScreen screen(3);
    QList<Vistrel::ListUIModelItem> selected;
    screen.list->selectedCallback = [&selected](const Vistrel::ListUIModelItem &row) { selected.append(row); };
    QTest::keyClick(screen.table(), Qt::Key_Down);
    // After Down, row 1 fills the view, so the tap at y = 400 hits row 1.
    tap(screen.table(), QPoint(200, 400));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), screen.model->outputModel()->at(1));
    // A drag is not a tap.
    drag(screen.table(), -40, false);
    EXPECT_EQ(selected.size(), 1);
}

// Paging through 16 rows keeps at most two cells alive, so cells are reused rather than built per
// row.
TEST(VideoList, OnlyTheRowsInViewHaveCellsAndCellsAreReused)
{
    ListOnScreen screen(16);
    Vistrel::PagedTableView *table = screen.table();
    EXPECT_EQ(Vistrel::cellIdentifier<RecordingCell>(), "RecordingCell");
    EXPECT_EQ(table->visibleCells().size(), 1);
    EXPECT_EQ(screen.list->cellAt(0)->shown, "Row 0");
    for (int page = 1; page < 16; ++page)
        QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(screen.list->cellAt(15)->shown, "Row 15");
    EXPECT_LE(RecordingCell::instances(), 2);
    // The configurator kept is that of the last cell built.
    ASSERT_TRUE(screen.list->listDataSource->configurator);
    EXPECT_EQ(screen.list->listDataSource->configurator->item, screen.model->outputModel()->at(15));
}

TEST(VideoList, ARowThatIsNotTheCellsTypeConfiguresItWithNothing)
{
    // RecordingCell and OtherRowCell are different template bases, so each has its own static log
    // and both must be cleared.
    RecordingCell::log().clear();
    OtherRowCell::log().clear();
    QWidget window;
    window.resize(390, 844);
    auto other = std::make_shared<OtherRow>();
    other->setMetaData(Vistrel::MetaData{{Vistrel::kVideoTitle, QStringLiteral("Other")}});
    auto model = std::make_shared<RowsViewModel>(Vistrel::ListUIModelList{VideoRow::numbered(0), other});
    // OtherRowCell takes only OtherRow rows, so row 0, a VideoRow, reaches it as nothing and logs
    // "configure:-", while row 1 logs its title.
    auto *list = new Vistrel::Vistrel<OtherRowCell, VideoRow>(model, &window);
    list->setGeometry(window.rect());
    list->listTableView()->setScrollAnimationDuration(0);
    window.show();
    settleUi();
    QTest::keyClick(list->listTableView(), Qt::Key_Down);
    EXPECT_EQ(OtherRowCell::log().filter("configure:"), QStringList({"configure:-", "configure:Other"}));
}

TEST(VideoList, ARefreshShowsTheNewRows)
{
    ListOnScreen screen(2);
    screen.model->setOutputModel(Vistrel::ListUIModelList{VideoRow::titled("Fresh", "https://videos.test/f.mp4")});
    // The table is configured again before the reload, and the delegate's items must then hold
    // just the one new row.
    screen.list->configureTable();
    screen.list->listReload();
    EXPECT_EQ(screen.table()->numberOfRows(), 1);
    EXPECT_EQ(screen.list->cellAt(0)->shown, "Fresh");
    ASSERT_TRUE(screen.list->listDelegate->items);
    EXPECT_EQ(screen.list->listDelegate->items->size(), 1);
}

TEST(VideoList, TheBarIsHiddenOnlyWhenTheListLoadsInsideItsHost)
{
    // The hook is asked when the view loads, before the table is set up.
    struct Call {
        QWidget *host;
        bool tableConfigured;
    };
    QList<Call> calls;
    // Records the host the list has when asked, and whether the data source existed yet.
    const auto hider = [&calls](QWidget *list) {
        // The hook is only set on TestList objects in this test, so the cast holds.
        auto *typed = static_cast<TestList *>(list);
        calls.append({list->parentWidget(), typed->listDataSource != nullptr});
    };

    QWidget host;
    auto model = RowsViewModel::numbered(1);
    auto *embedded = new TestList(model);
    embedded->navigationBarHider = hider;
    embedded->setParent(&host);
    // Parented before loading, so the hook gets the host and runs before the data source exists.
    embedded->loadViewIfNeeded();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].host, &host);
    EXPECT_FALSE(calls[0].tableConfigured);
    EXPECT_TRUE(embedded->listDataSource);

    // Loaded on its own and embedded afterwards: there was no host to ask.
    TestList alone(model);
    alone.navigationBarHider = hider;
    alone.loadViewIfNeeded();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].host, nullptr);
    alone.setParent(&host);
    // Loading a second time, now inside a host, does not ask the hook again.
    alone.loadViewIfNeeded();
    EXPECT_EQ(calls.size(), 2);
    alone.setParent(nullptr);
}

TEST(PlayerModel, KeyedCoding)
{
    // A default model encodes to an empty object, and decoding an empty object or a null metaData
    // gives the default back.
    EXPECT_EQ(Vistrel::PlayerModel().encode(), QJsonObject());
    const Vistrel::PlayerModel model(Vistrel::MetaData{{Vistrel::kVideoURL, "https://videos.test/1.mp4"}});
    const QJsonObject encoded = model.encode();
    EXPECT_EQ(encoded, QJsonObject({{"metaData", QJsonObject({{"videoURL", "https://videos.test/1.mp4"}})}}));
    EXPECT_EQ(Vistrel::PlayerModel::decode(encoded), model);
    EXPECT_EQ(Vistrel::PlayerModel::decode(QJsonObject()), Vistrel::PlayerModel());
    EXPECT_EQ(Vistrel::PlayerModel::decode(QJsonObject({{"metaData", QJsonValue()}})), Vistrel::PlayerModel());
    // Wrong types fail the whole read.
    EXPECT_FALSE(Vistrel::PlayerModel::decode(QJsonObject({{"metaData", "text"}})));
    EXPECT_FALSE(Vistrel::PlayerModel::decode(QJsonObject({{"metaData", QJsonObject({{"videoURL", 3}})}})));
}
