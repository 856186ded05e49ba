/*
 * Answers offline ads the same way each time. A load fails later through MainScheduler, with a
 * reason chosen by whether the ad has a unit, and a show fails at once. Both log the ad's kind and
 * unit first.
 */
#include "OfflineAdNetwork.h"

#include "AdDelegate.h"
#include "FullScreenAd.h"
#include "MainScheduler.h"

#include <QDebug>
#include <QPointer>

namespace {
// An empty unit leaves just the kind, e.g. "Interstitial ad" rather than "Interstitial ad " with a
// trailing space.
QString describe(const QString &kind, const QString &unit)
{
    return unit.isEmpty() ? kind : kind + QLatin1Char(' ') + unit;
}
} // namespace

QString OfflineAdNetwork::noFillError()
{
    return QStringLiteral("No fill: no ad network is available");
}

QString OfflineAdNetwork::noAdUnitError()
{
    return QStringLiteral("No ad unit is set up");
}

QString OfflineAdNetwork::notLoadedError()
{
    return QStringLiteral("The ad is not loaded");
}

void OfflineAdNetwork::answerLoad(FullScreenAd &ad, const QString &kind)
{
    // Guards the deferred task: this pointer becomes null if the ad is destroyed before the task
    // runs.
    QPointer<FullScreenAd> self = &ad;
    // Like a network answer, the outcome comes later, and not at all once
    // the ad is gone.
    MainScheduler::after(0.0, &ad, [self, kind] {
        if (!self)
            return;
        const QString unit = self->adUnitIdentifier();
        // An empty unit gets the no-ad-unit reason, and any other unit the no-fill reason.
        const QString error = unit.isEmpty() ? noAdUnitError() : noFillError();
        qInfo().noquote() << describe(kind, unit) << "not loaded:" << error;
        // The delegate is read when the task runs, so one set after loadAd still hears the
        // failure.
        if (AdDelegate *delegate = self->delegate())
            delegate->didFailToLoadAd(unit, error);
    });
}

void OfflineAdNetwork::answerShow(FullScreenAd &ad, const QString &kind)
{
    qInfo().noquote() << describe(kind, ad.adUnitIdentifier()) << "not shown:" << notLoadedError();
    // Unlike a load, this failure is reported synchronously, inside showAd.
    if (AdDelegate *delegate = ad.delegate())
        delegate->didFailToDisplay(ad, notLoadedError());
}
