/*
 * Keeps the launcher that shared() returns in one function-local ServiceSlot, whose factory makes
 * a DesktopAppLauncher; setShared() replaces it through the same slot.
 */
#include "DefaultAppLauncher.h"

#include "DesktopAppLauncher.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<DefaultAppLauncher> &slot()
{
    static ServiceSlot<DefaultAppLauncher> s([] { return std::make_shared<DesktopAppLauncher>(); });
    return s;
}

} // namespace

DefaultAppLauncher::~DefaultAppLauncher() = default;

DefaultAppLauncher &DefaultAppLauncher::shared()
{
    return slot().get();
}

void DefaultAppLauncher::setShared(std::shared_ptr<DefaultAppLauncher> launcher)
{
    slot().set(std::move(launcher));
}
