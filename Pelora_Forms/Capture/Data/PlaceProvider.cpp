/*
 * Keeps the provider in use in one function-local static: shared() makes a PeliasPlaceProvider
 * from the loaded settings when none is installed, and setShared() replaces it, so a null makes
 * the next shared() build one again.
 */
#include "PlaceProvider.h"

#include "PeliasPlaceProvider.h"
#include "PlacesConfiguration.h"

namespace {

std::shared_ptr<PlaceProvider> &installed()
{
    static std::shared_ptr<PlaceProvider> provider;
    return provider;
}

} // namespace

PlaceProvider::~PlaceProvider() = default;

PlaceProvider &PlaceProvider::shared()
{
    std::shared_ptr<PlaceProvider> &provider = installed();
    if (!provider)
        provider = std::make_shared<PeliasPlaceProvider>(PlacesConfiguration::load());
    return *provider;
}

void PlaceProvider::setShared(std::shared_ptr<PlaceProvider> provider)
{
    installed() = std::move(provider);
}
