/*
 * Tests the autoplay pass of the Vistrel list: which row plays or pauses as rows come into view,
 * and which next video URLs reach the fake preloader. Each test builds a ListOnScreen, a 390 by
 * 844 window with a paged table of numbered rows. It then acts through key presses, timed drags or
 * a direct updatePlayback call. Two records are read back: the RecordingCell log of configure,
 * play and pause calls, and the preloader's list of preload requests. The log is cleared after
 * setup, so only calls caused by the action are checked.
 */
#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using Vistrel::IndexPath;

namespace {

// Keeps the given order, so expected preloads compare directly as QList<QUrl>.
QList<QUrl> urls(const QStringList &texts)
{
    QList<QUrl> list;
    for (const QString &text : texts)
        list.append(QUrl(text));
    return list;
}

} // namespace

TEST(Autoplay, ARowPlaysWhenItComesIntoViewAndPausesWhenItLeaves)
{
    ListOnScreen screen(3);
    EXPECT_EQ(RecordingCell::log(), QStringList({"configure:Row 0", "play:Row 0"}));
    RecordingCell::log().clear();
    QTest::keyClick(screen.table(), Qt::Key_Down);
    // Key paging pauses the old row before it configures and plays the new one.
    EXPECT_EQ(RecordingCell::log(), QStringList({"pause:Row 0", "configure:Row 1", "play:Row 1"}));
    // Paging runs no autoplay pass.
    EXPECT_TRUE(screen.preloader.preloads.isEmpty());
}

// Rows are 844 high. Dragging 211 leaves 633 px of row 0 in view; 422 splits the two rows evenly
// and the upper row wins; 633 leaves 633 px of row 1. The finger rests 300 ms before release, so
// the release is no flick.
TEST(Autoplay, ADragReleasedAtRestPreloadsTheNextTwoVideosAndPlaysTheFirstRowHalfInView)
{
    struct Case {
        const char *name;
        int dragged; // pixels the content moved up: rows 0 and 1 in view
        const char *plays;
    };
    const Case cases[] = {
        {"row 0 mostly in view", 211, "play:Row 0"},
        {"half and half: the upper row", 422, "play:Row 0"},
        {"row 1 mostly in view", 633, "play:Row 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListOnScreen screen(5);
        Vistrel::PagedTableView *table = screen.table();
        // Hold the finger where the drag took it, then look before lifting.
        const quint64 start = nextGestureTime();
        const QPoint from(195, 600);
        sendMouse(table, QEvent::MouseButtonPress, from, start);
        sendMouse(table, QEvent::MouseMove, from - QPoint(0, c.dragged), start + 500);
        // Checked before release, so the pass sees both rows 0 and 1 and its candidates are rows 2
        // and 3.
        ASSERT_EQ(table->indexPathsForVisibleRows(), QList<IndexPath>({{0, 0}, {0, 1}}));
        RecordingCell::log().clear();
        sendMouse(table, QEvent::MouseButtonRelease, from - QPoint(0, c.dragged), start + 800);

        ASSERT_EQ(screen.preloader.preloads.size(), 1);
        EXPECT_EQ(screen.preloader.preloads[0], urls({screen.url(2), screen.url(3)}));
        ASSERT_FALSE(RecordingCell::log().isEmpty());
        EXPECT_EQ(RecordingCell::log().first(), c.plays);
        // Only one row is told anything by the pass itself.
        EXPECT_EQ(RecordingCell::log().filter("play:").size(), 1);
    }
}

// After End, a slow drag up is past the last page. Only row 4 is in view, yet a request is still
// made, with an empty list.
TEST(Autoplay, WithTheLastRowInViewThePreloadListIsEmpty)
{
    ListOnScreen screen(5);
    QTest::keyClick(screen.table(), Qt::Key_End);
    // Only the last row in view.
    drag(screen.table(), -200, false);
    ASSERT_EQ(screen.preloader.preloads.size(), 1);
    EXPECT_TRUE(screen.preloader.preloads[0].isEmpty());

    // Rows 3 and 4 in view: nothing follows either.
    drag(screen.table(), 300, false);
    ASSERT_EQ(screen.preloader.preloads.size(), 2);
    EXPECT_TRUE(screen.preloader.preloads[1].isEmpty());
}

// A bad row is dropped, not replaced by row 4, so each case expects at most one URL or none.
TEST(Autoplay, RowsWithoutAUsableVideoURLAreSkipped)
{
    const auto withMetaData = [](std::optional<Vistrel::MetaData> metaData) {
        auto row = std::make_shared<VideoRow>();
        row->setMetaData(std::move(metaData));
        return row;
    };
    struct Case {
        const char *name;
        Vistrel::ListUIModelItem row2;
        Vistrel::ListUIModelItem row3;
        QStringList expected;
    };
    const Case cases[] = {
        {"no metadata", withMetaData(std::nullopt), VideoRow::numbered(3), {"https://videos.test/3.mp4"}},
        {"no URL key", VideoRow::titled("Row 2", std::nullopt), VideoRow::numbered(3), {"https://videos.test/3.mp4"}},
        {"not a URL", VideoRow::titled("Row 2", "not a url"), VideoRow::numbered(3), {"https://videos.test/3.mp4"}},
        {"empty text", VideoRow::titled("Row 2", ""), VideoRow::numbered(3), {"https://videos.test/3.mp4"}},
        {"second one bad",
         VideoRow::numbered(2),
         VideoRow::titled("Row 3", "http://[::1"),
         {"https://videos.test/2.mp4"}},
        {"both bad", VideoRow::titled("Row 2", "not a url"), withMetaData(std::nullopt), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 4 is valid but never a candidate: at most the next two rows.
        ListOnScreen screen(std::make_shared<RowsViewModel>(Vistrel::ListUIModelList{
            VideoRow::numbered(0), VideoRow::numbered(1), c.row2, c.row3, VideoRow::numbered(4)}));
        // A slow drag of 300 leaves rows 0 and 1 in view at release, so rows 2 and 3 are the
        // candidates.
        drag(screen.table(), -300, false);
        ASSERT_EQ(screen.preloader.preloads.size(), 1);
        EXPECT_EQ(screen.preloader.preloads[0], urls(c.expected));
    }
}

// A 120 px flick moves a whole 844 page. The new row is configured and played before the old one
// pauses, the reverse of key paging, and no preload is made.
TEST(Autoplay, AFlickRunsNoPassAndTheNextRowPlaysAsItComesIntoView)
{
    ListOnScreen screen(5);
    RecordingCell::log().clear();
    drag(screen.table(), -120, true);
    EXPECT_EQ(screen.table()->contentOffset(), 844);
    EXPECT_TRUE(screen.preloader.preloads.isEmpty());
    EXPECT_EQ(RecordingCell::log(), QStringList({"configure:Row 1", "play:Row 1", "pause:Row 0"}));
}

// At offset 0 only row 0 is in view, so rows 1 and 2 are preloaded. Row 0 plays without a new
// configure, since its cell already shows it.
TEST(Autoplay, UpdatePlaybackRunsTheWholePass)
{
    ListOnScreen screen(5);
    RecordingCell::log().clear();
    screen.list->listDelegate->updatePlayback();
    ASSERT_EQ(screen.preloader.preloads.size(), 1);
    EXPECT_EQ(screen.preloader.preloads[0], urls({screen.url(1), screen.url(2)}));
    EXPECT_EQ(RecordingCell::log(), QStringList({"play:Row 0"}));
}
