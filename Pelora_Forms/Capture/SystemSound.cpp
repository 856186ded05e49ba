/*
 * Keeps the app's SystemSound in a function-local slot whose factory makes a desktop sound;
 * shared() reads the slot and setShared() replaces it.
 */
#include "SystemSound.h"

#include "DesktopSystemSound.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<SystemSound> &slot()
{
    static ServiceSlot<SystemSound> s([] { return std::make_shared<DesktopSystemSound>(); });
    return s;
}

} // namespace

SystemSound::~SystemSound() = default;

SystemSound &SystemSound::shared()
{
    return slot().get();
}

void SystemSound::setShared(std::shared_ptr<SystemSound> sound)
{
    slot().set(std::move(sound));
}
