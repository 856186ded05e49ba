/*
 * Hands loads and shows to OfflineAdNetwork, labelled "Interstitial ad" in its log lines.
 */
#include "OfflineInterstitialAd.h"

#include "OfflineAdNetwork.h"

void OfflineInterstitialAd::loadAd()
{
    OfflineAdNetwork::answerLoad(*this, QStringLiteral("Interstitial ad"));
}

void OfflineInterstitialAd::showAd()
{
    OfflineAdNetwork::answerShow(*this, QStringLiteral("Interstitial ad"));
}
