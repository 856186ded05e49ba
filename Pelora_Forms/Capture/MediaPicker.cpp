/*
 * Holds the process-wide picker in a function-local slot made on first use. The slot's fallback
 * factory builds a DesktopMediaPicker, and setShared swaps what shared() returns.
 */
#include "MediaPicker.h"

#include "DesktopMediaPicker.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<MediaPicker> &slot()
{
    static ServiceSlot<MediaPicker> s([] { return std::make_shared<DesktopMediaPicker>(); });
    return s;
}

} // namespace

MediaPicker::~MediaPicker() = default;

MediaPicker &MediaPicker::shared()
{
    return slot().get();
}

void MediaPicker::setShared(std::shared_ptr<MediaPicker> picker)
{
    slot().set(std::move(picker));
}
