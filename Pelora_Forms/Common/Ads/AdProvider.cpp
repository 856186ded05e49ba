/*
 * Holds the process-wide provider in a function-local static. shared() fills it with an
 * OfflineAdProvider on first use, or after setShared(nullptr).
 */
#include "AdProvider.h"

#include "OfflineAdProvider.h"

namespace {
std::shared_ptr<AdProvider> &current()
{
    static std::shared_ptr<AdProvider> provider;
    return provider;
}
} // namespace

std::shared_ptr<AdProvider> AdProvider::shared()
{
    if (!current())
        current() = std::make_shared<OfflineAdProvider>();
    return current();
}

void AdProvider::setShared(std::shared_ptr<AdProvider> provider)
{
    current() = std::move(provider);
}
