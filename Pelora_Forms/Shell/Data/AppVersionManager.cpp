/*
 * Compares the stored version with the built-in one. On any difference, including no stored value,
 * it resets the rating run count to 0, stores the current version and writes the defaults through
 * at once.
 */
#include "AppVersionManager.h"

#include "SettingsStore.h"
#include "UserDefaultHandler.h"

void AppVersionManager::checkAppVersion()
{
    const auto defaults = UserDefaultHandler::shared().defaults();
    if (defaults->stringValue(UserDefaultHandler::Keys::savedAppVersion()) == currentVersion())
        return;
    resetRatingRunCount();
    defaults->setString(UserDefaultHandler::Keys::savedAppVersion(), currentVersion());
    defaults->synchronize();
}

void AppVersionManager::resetRatingRunCount()
{
    const auto defaults = UserDefaultHandler::shared().defaults();
    defaults->setInteger(UserDefaultHandler::Keys::rateNumberOfRuns(), 0);
    defaults->synchronize();
}
