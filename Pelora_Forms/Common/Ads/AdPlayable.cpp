#include "AdPlayable.h"

#include "AdConfiguration.h"
#include "AdProvider.h"
#include "ConsoleLog.h"

AdPlayable::AdPlayable() = default;

AdPlayable::~AdPlayable() = default;

void AdPlayable::loadInterstitial()
{
    if (m_loadStarted)
        return;
    InterstitialAd *ad = interstitialAd();
    if (!ad)
        return;
    m_loadStarted = true;
    ad->setDelegate(this);
    ad->setRevenueDelegate(this);
    ad->loadAd();
}

QString AdPlayable::adUnitIdentifier() const
{
    return AdConfiguration::adUnitIdentifier();
}

InterstitialAd *AdPlayable::interstitialAd()
{
    if (!m_interstitialAd)
        m_interstitialAd = AdProvider::shared()->makeInterstitialAd(adUnitIdentifier());
    return m_interstitialAd.get();
}

void AdPlayable::setInterstitialAd(std::unique_ptr<InterstitialAd> ad)
{
    m_interstitialAd = std::move(ad);
}

void AdPlayable::didLoad(FullScreenAd &ad)
{
    ConsoleLog::print(QStringLiteral("didLoad"));
    // A network may report a load more than once; the screen shows one ad.
    if (m_shown || !ad.isReady())
        return;
    m_shown = true;
    ad.showAd();
}

void AdPlayable::didFailToLoadAd(const QString &, const QString &)
{
    ConsoleLog::print(QStringLiteral("didFailToLoadAd"));
}

void AdPlayable::didDisplay(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didDisplay"));
}

void AdPlayable::didHide(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didHide"));
}

void AdPlayable::didClick(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didClick"));
}

void AdPlayable::didFailToDisplay(FullScreenAd &, const QString &)
{
    ConsoleLog::print(QStringLiteral("didFailToDisplay"));
}

void AdPlayable::didExpand(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didExpand"));
}

void AdPlayable::didCollapse(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didCollapse"));
}

void AdPlayable::didPayRevenue(FullScreenAd &)
{
    ConsoleLog::print(QStringLiteral("didPayRevenue"));
}
