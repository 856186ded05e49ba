#pragma once

#include "FakePlacesServer.h"
#include "PeliasPlaceProvider.h"
#include "PlaceProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace PlacesTest {

// Runs the event loop until done() holds, for at most five seconds: the
// fake geocoder answers through real sockets.
template <typename Predicate> bool waitFor(Predicate done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp;
    wakeUp.start(20);
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lets the event loop run for a while, for what must not happen.
inline void spin(int milliseconds = 150)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The app's places come from the given settings while it lives.
class ScopedPlaceProvider {
public:
    explicit ScopedPlaceProvider(const PlacesConfiguration &configuration)
    {
        PlaceProvider::setShared(std::make_shared<PeliasPlaceProvider>(configuration));
    }
    ~ScopedPlaceProvider() { PlaceProvider::setShared(nullptr); }
    ScopedPlaceProvider(const ScopedPlaceProvider &) = delete;
    ScopedPlaceProvider &operator=(const ScopedPlaceProvider &) = delete;
};

} // namespace PlacesTest
