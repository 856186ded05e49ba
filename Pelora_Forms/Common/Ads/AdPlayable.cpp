/*
 * Loads one interstitial per screen and shows it as soon as it reports a load. The ad is made
 * lazily from the shared AdProvider unless one was set beforehand, and every other delegate
 * callback only logs its name.
 */
#include "AdPlayable.h"

#include "AdConfiguration.h"
#include "AdProvider.h"
#include "ConsoleLog.h"

AdPlayable::AdPlayable() = default;

AdPlayable::~AdPlayable() = default;

void AdPlayable::loadInterstitial()
{
    // The flag is set only after an ad is found, so a call that found no ad can be retried. Once a
    // load has started, every later call returns here, even if that load failed.
    if (m_loadStarted)
        return;
    InterstitialAd *ad = interstitialAd();
    if (!ad)
        return;
    m_loadStarted = true;
    // Delegates are set before loadAd, so an answer that comes at once still reaches this screen.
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
    // The provider is asked only when no ad is held, so an ad given to setInterstitialAd
    // beforehand is kept.
    if (!m_interstitialAd)
        m_interstitialAd = AdProvider::shared()->makeInterstitialAd(adUnitIdentifier());
    return m_interstitialAd.get();
}

void AdPlayable::setInterstitialAd(std::unique_ptr<InterstitialAd> ad)
{
    // Destroys any ad held before this one.
    m_interstitialAd = std::move(ad);
}

void AdPlayable::didLoad(FullScreenAd &ad)
{
    ConsoleLog::debug(QStringLiteral("didLoad"));
    // A network may report a load more than once; the screen shows one ad.
    if (m_shown || !ad.isReady())
        return;
    // Set before showAd, so a load reported again during the show is ignored.
    m_shown = true;
    ad.showAd();
}

void AdPlayable::didFailToLoadAd(const QString &, const QString &)
{
    ConsoleLog::debug(QStringLiteral("didFailToLoadAd"));
}

void AdPlayable::didDisplay(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didDisplay"));
}

void AdPlayable::didHide(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didHide"));
}

void AdPlayable::didClick(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didClick"));
}

void AdPlayable::didFailToDisplay(FullScreenAd &, const QString &)
{
    ConsoleLog::debug(QStringLiteral("didFailToDisplay"));
}

void AdPlayable::didExpand(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didExpand"));
}

void AdPlayable::didCollapse(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didCollapse"));
}

void AdPlayable::didPayRevenue(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didPayRevenue"));
}
