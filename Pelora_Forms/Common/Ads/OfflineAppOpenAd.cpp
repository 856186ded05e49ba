/*
 * Hands loads and shows to OfflineAdNetwork, labelled "App-open ad" in its log lines.
 */
#include "OfflineAppOpenAd.h"

#include "OfflineAdNetwork.h"

void OfflineAppOpenAd::loadAd()
{
    OfflineAdNetwork::answerLoad(*this, QStringLiteral("App-open ad"));
}

void OfflineAppOpenAd::showAd()
{
    OfflineAdNetwork::answerShow(*this, QStringLiteral("App-open ad"));
}
