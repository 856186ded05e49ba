/*
 * Makes every app-open ad an offline one that never loads or shows.
 */
#include "OfflineAdProvider.h"

#include "OfflineAppOpenAd.h"

std::unique_ptr<AppOpenAd> OfflineAdProvider::makeAppOpenAd(const QString &adUnitIdentifier)
{
    return std::make_unique<OfflineAppOpenAd>(adUnitIdentifier);
}
