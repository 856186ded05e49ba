/*
 * Makes offline ads that carry the given unit unchanged. The caller owns each ad, and it never
 * fills (see OfflineAdNetwork).
 */
#include "OfflineAdProvider.h"

#include "OfflineAppOpenAd.h"
#include "OfflineInterstitialAd.h"

std::unique_ptr<AppOpenAd> OfflineAdProvider::makeAppOpenAd(const QString &adUnitIdentifier)
{
    return std::make_unique<OfflineAppOpenAd>(adUnitIdentifier);
}

std::unique_ptr<InterstitialAd> OfflineAdProvider::makeInterstitialAd(const QString &adUnitIdentifier)
{
    return std::make_unique<OfflineInterstitialAd>(adUnitIdentifier);
}
