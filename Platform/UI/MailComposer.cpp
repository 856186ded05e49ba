/*
 * Holds the MailComposer in use in a ServiceSlot whose factory makes a DesktopMailComposer when
 * none has been set.
 */
#include "MailComposer.h"

#include "DesktopMailComposer.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<MailComposer> &slot()
{
    static ServiceSlot<MailComposer> s([] { return std::make_shared<DesktopMailComposer>(); });
    return s;
}

} // namespace

MailComposer::~MailComposer() = default;

MailComposer &MailComposer::shared()
{
    return slot().get();
}

void MailComposer::setShared(std::shared_ptr<MailComposer> composer)
{
    slot().set(std::move(composer));
}
