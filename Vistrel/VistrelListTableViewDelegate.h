#pragma once

#include "MainScreen.h"
#include "PagedTableView.h"
#include "PagedTableViewDelegate.h"
#include "VideoMetaDataKeys.h"
#include "VideoPreloadManager.h"
#include "VistrelListDelegates.h"
#include "VistrelListUIModel.h"
#include "WeakInterface.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace Vistrel {

// The table delegate of the video list: every row one screen high, taps to
// the screen, and autoplay. A cell plays when it comes into view and pauses
// when it leaves it; when a drag is released without momentum, the videos of
// the next two rows are handed to the preload manager and the first cell at
// least half in view plays.
template <typename T, typename U> class ListTableViewDelegate : public PagedTableViewDelegate {
public:
    ListTableViewDelegate(ListDelegates *delegate, QObject *owner) : delegate(delegate, owner) {}

    WeakInterface<ListDelegates> delegate;
    // The screen's rows when its table was configured.
    std::optional<ListUIModelList> items;
    QPointer<PagedTableView> tableView;

    void didSelectRow(PagedTableView *, const IndexPath &indexPath) override
    {
        if (ListDelegates *screen = delegate.get())
            screen->didSelectRow(indexPath);
    }

    // The screen's height, whatever the table's own.
    int heightForRow(PagedTableView *table, const IndexPath &) override { return MainScreen::bounds(table).height(); }

    void willDisplay(PagedTableView *, QWidget *cell, const IndexPath &) override
    {
        if (T *playerCell = dynamic_cast<T *>(cell))
            playerCell->play();
    }

    // Without it, the videos of rows scrolled past would play on unseen.
    void didEndDisplaying(PagedTableView *, QWidget *cell, const IndexPath &) override
    {
        if (T *playerCell = dynamic_cast<T *>(cell))
            playerCell->pause();
    }

    void didEndDragging(PagedTableView *, bool willDecelerate) override
    {
        if (willDecelerate)
            return;
        preloadNextVideos();
        playMostVisibleCell();
    }

    // The cells coming into view during the glide have started already.
    void didEndDecelerating(PagedTableView *) override {}

    virtual void updatePlayback()
    {
        preloadNextVideos();
        playMostVisibleCell();
    }

    // One call to the preload manager, with the URLs of the (at most two)
    // rows after the last one in view that have a valid one.
    virtual void preloadNextVideos()
    {
        if (!tableView)
            return;
        const QList<IndexPath> visible = tableView->indexPathsForVisibleRows();
        if (visible.isEmpty())
            return;
        const qsizetype last = visible.last().row;
        QList<QUrl> urls;
        if (items) {
            const qsizetype end = std::min<qsizetype>(last + 3, items->size());
            for (qsizetype i = last + 1; i < end; ++i) {
                if (const std::optional<QUrl> url = videoURL(items->at(i)))
                    urls.append(*url);
            }
        }
        VideoPreloadManager::shared()->preload(urls);
    }

    // Plays the first cell, top down, of which at least half is in view.
    virtual void playMostVisibleCell()
    {
        if (!tableView)
            return;
        const QList<QWidget *> cells = tableView->visibleCells();
        const int top = tableView->contentOffset();
        const int bottom = top + tableView->height();
        for (QWidget *cell : cells) {
            const std::optional<IndexPath> indexPath = tableView->indexPathForCell(cell);
            if (!indexPath)
                continue;
            const QRect frame = tableView->rectForRow(*indexPath);
            const int shown = std::max(0, std::min(bottom, frame.top() + frame.height()) - std::max(top, frame.top()));
            if (shown * 2 < frame.height())
                continue;
            if (T *playerCell = dynamic_cast<T *>(cell))
                playerCell->play();
            return;
        }
    }

    static std::optional<QUrl> videoURL(const ListUIModelItem &item)
    {
        if (!item)
            return std::nullopt;
        const std::optional<MetaData> metaData = item->metaData();
        if (!metaData)
            return std::nullopt;
        const auto text = metaData->constFind(kVideoURL);
        if (text == metaData->cend())
            return std::nullopt;
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty())
            return std::nullopt;
        return url;
    }
};

} // namespace Vistrel
