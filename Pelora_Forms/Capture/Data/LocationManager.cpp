/*
 * Chooses what make() builds: a maker installed with setMaker() wins, and an empty one falls back
 * to the desktop PositioningLocationManager.
 */
#include "LocationManager.h"

#include "PositioningLocationManager.h"

namespace {

std::function<std::unique_ptr<LocationManager>()> &maker()
{
    // Empty until setMaker() installs a maker.
    static std::function<std::unique_ptr<LocationManager>()> installed;
    return installed;
}

} // namespace

LocationManager::~LocationManager() = default;

std::unique_ptr<LocationManager> LocationManager::make()
{
    if (maker())
        return maker()();
    return PositioningLocationManager::makeDesktop();
}

void LocationManager::setMaker(std::function<std::unique_ptr<LocationManager>()> newMaker)
{
    maker() = std::move(newMaker);
}
