/*
 * Keeps the app-wide share sheet in a function-local ServiceSlot, which makes a DesktopShareSheet
 * on first use unless setShared installed another one.
 */
#include "ShareSheet.h"

#include "DesktopShareSheet.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<ShareSheet> &slot()
{
    static ServiceSlot<ShareSheet> s([] { return std::make_shared<DesktopShareSheet>(); });
    return s;
}

} // namespace

ShareSheet::~ShareSheet() = default;

ShareSheet &ShareSheet::shared()
{
    return slot().get();
}

void ShareSheet::setShared(std::shared_ptr<ShareSheet> sheet)
{
    slot().set(std::move(sheet));
}
