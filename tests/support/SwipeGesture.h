#pragma once

// A list row's swipe actions opened as a finger does, for the tests that
// drive the list tabs.
#include "Tavrix/ListTableRow.h"
#include "Tavrix/SwipeActionButton.h"

#include <QPoint>
#include <QString>
#include <QTest>

// Drags the row 250 points to the left from near its trailing edge; the
// action button of that name it then shows, or null.
inline Tavrix::SwipeActionButton *swipeOpen(Tavrix::ListTableRow *row, const QString &action)
{
    const QPoint start(row->width() - 20, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, start);
    QTest::mouseMove(row, start + QPoint(-120, 0));
    QTest::mouseMove(row, start + QPoint(-250, 0));
    QTest::mouseRelease(row, Qt::LeftButton, {}, start + QPoint(-250, 0));
    return row->findChild<Tavrix::SwipeActionButton *>(QStringLiteral("swipeAction:") + action);
}
