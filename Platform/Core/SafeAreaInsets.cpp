/*
 * Keeps one process-wide top-inset provider behind a mutex; a reader copies it under the lock and
 * calls the copy, so a concurrent reset never destroys a provider while it runs.
 */
#include "SafeAreaInsets.h"

#include <mutex>

namespace {

std::mutex &providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

SafeAreaInsets::TopInsetProvider &providerStorage()
{
    static SafeAreaInsets::TopInsetProvider provider;
    return provider;
}

} // namespace

std::optional<double> SafeAreaInsets::windowTopInset()
{
    TopInsetProvider provider;
    {
        std::lock_guard lock(providerMutex());
        provider = providerStorage();
    }
    // Called outside the lock: a provider may well ask other shared state.
    return provider ? provider() : std::nullopt;
}

void SafeAreaInsets::setTopInsetProvider(TopInsetProvider provider)
{
    std::lock_guard lock(providerMutex());
    providerStorage() = std::move(provider);
}
