/*
 * Keeps the process-wide URL opener in a ServiceSlot whose factory makes a DesktopURLOpener, which
 * passes each address to QDesktopServices. shared() returns the current opener and setShared()
 * replaces it.
 */
#include "ExternalURLOpener.h"

#include "ServiceSlot.h"

#include <QDesktopServices>

namespace {

// The desktop's handler for the address (xdg-open or the portal).
class DesktopURLOpener : public ExternalURLOpener {
public:
    bool openURL(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

ServiceSlot<ExternalURLOpener> &slot()
{
    static ServiceSlot<ExternalURLOpener> s([] { return std::make_shared<DesktopURLOpener>(); });
    return s;
}

} // namespace

ExternalURLOpener::~ExternalURLOpener() = default;

ExternalURLOpener &ExternalURLOpener::shared()
{
    return slot().get();
}

void ExternalURLOpener::setShared(std::shared_ptr<ExternalURLOpener> opener)
{
    slot().set(std::move(opener));
}
