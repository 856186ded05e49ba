/*
 * Holds the LinkOpener in use in a ServiceSlot whose default is a DesktopLinkOpener, and decides
 * which addresses are web links.
 */
#include "LinkOpener.h"

#include "DesktopLinkOpener.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<LinkOpener> &slot()
{
    static ServiceSlot<LinkOpener> s([] { return std::make_shared<DesktopLinkOpener>(); });
    return s;
}

} // namespace

LinkOpener::~LinkOpener() = default;

bool LinkOpener::isWebLink(const QUrl &url)
{
    // The scheme is compared lowercased, so "HTTPS" passes; a mailto address fails for having no
    // host.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

LinkOpener &LinkOpener::shared()
{
    return slot().get();
}

void LinkOpener::setShared(std::shared_ptr<LinkOpener> opener)
{
    slot().set(std::move(opener));
}
