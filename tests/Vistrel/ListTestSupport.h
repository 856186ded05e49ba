#pragma once

#include "FakeVideoPreloadManager.h"
#include "PagedTableView.h"
#include "RecordingCell.h"
#include "UiTestSupport.h"
#include "VideoListView.h"
#include "VideoRow.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>

using TestList = Vistrel::Vistrel<RecordingCell, VideoRow>;

// A phone-sized window (the screen) showing one list in its top part.
struct ListOnScreen {
    static constexpr int screenWidth = 390;
    static constexpr int screenHeight = 844;

    FakeVideoPreloadManager preloader;
    QWidget window;
    std::shared_ptr<RowsViewModel> model;
    TestList *list;

    explicit ListOnScreen(std::shared_ptr<RowsViewModel> viewModel, int listHeight = screenHeight)
        : model(std::move(viewModel))
    {
        RecordingCell::log().clear();
        window.resize(screenWidth, screenHeight);
        list = new TestList(model, &window);
        list->setGeometry(0, 0, screenWidth, listHeight);
        // Every glide ends at once.
        table()->setScrollAnimationDuration(0);
        window.show();
        settleUi();
    }
    explicit ListOnScreen(int rows, int listHeight = screenHeight)
        : ListOnScreen(RowsViewModel::numbered(rows), listHeight)
    {
    }

    Vistrel::PagedTableView *table() const { return list->listTableView(); }
    QString url(int row) const { return QStringLiteral("https://videos.test/%1.mp4").arg(row); }
};

// Mouse events with the times a test chooses, so a drag's speed is known
// without waiting for it.
inline void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, quint64 time)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(target, &event);
}

inline quint64 nextGestureTime()
{
    static quint64 clock = 1'000'000;
    clock += 10'000;
    return clock;
}

// Moves the finger by dy (negative: up, bringing later rows) in small steps
// and lifts it: a flick lifts it while moving fast, a slow drag comes to
// rest first.
inline void drag(QWidget *table, int dy, bool flick)
{
    const quint64 start = nextGestureTime();
    const QPoint from(table->width() / 2, table->height() / 2);
    sendMouse(table, QEvent::MouseButtonPress, from, start);
    const int steps = 10;
    const quint64 stepTime = flick ? 3 : 100;
    quint64 time = start;
    for (int i = 1; i <= steps; ++i) {
        time += stepTime;
        sendMouse(table, QEvent::MouseMove, from + QPoint(0, dy * i / steps), time);
    }
    time += flick ? 2 : 300;
    sendMouse(table, QEvent::MouseButtonRelease, from + QPoint(0, dy), time);
}

inline void tap(QWidget *table, const QPoint &at)
{
    const quint64 start = nextGestureTime();
    sendMouse(table, QEvent::MouseButtonPress, at, start);
    sendMouse(table, QEvent::MouseButtonRelease, at, start + 80);
}
