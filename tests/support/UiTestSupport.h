#pragma once

#include <QCoreApplication>
#include <QEvent>

// Lets queued screen changes and deferred deletions happen, as one turn of
// the event loop would.
inline void settleUi()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
