/*
 * Reports the offline ad's failures to its delegate. A load fails with no fill after a zero-delay
 * scheduling, and showing fails at once.
 */
#include "OfflineAppOpenAd.h"

#include "AdDelegate.h"
#include "MainScheduler.h"

#include <QDebug>
#include <QPointer>

QString OfflineAppOpenAd::noFillError()
{
    return QStringLiteral("No fill: no ad network is available");
}

void OfflineAppOpenAd::loadAd()
{
    // The guard is checked in the callback because the ad may be destroyed before the main loop
    // runs it.
    QPointer<OfflineAppOpenAd> self = this;
    // Like a network answer, the outcome comes later, and not at all once
    // the ad is gone.
    MainScheduler::after(0.0, this, [self] {
        if (!self)
            return;
        qInfo().noquote() << "App-open ad" << self->adUnitIdentifier() << "not loaded:" << noFillError();
        if (AdDelegate *delegate = self->delegate())
            delegate->didFailToLoadAd(self->adUnitIdentifier(), noFillError());
    });
}

void OfflineAppOpenAd::showAd()
{
    qInfo().noquote() << "App-open ad" << adUnitIdentifier() << "not shown: it is not loaded";
    // The failure is reported synchronously, within the caller's own showAd call.
    if (AdDelegate *delegate = this->delegate())
        delegate->didFailToDisplay(*this, QStringLiteral("The ad is not loaded"));
}
