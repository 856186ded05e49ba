/*
 * Holds an interstitial slot without loading anything: loadAd builds an empty AdRequest and drops
 * it, and each presentation callback ignores its ad.
 */
#include "AdsHandler.h"

#include "AdRequest.h"

AdsHandler::AdsHandler(QObject *parent) : QObject(parent) {}

AdsHandler::~AdsHandler() = default;

void AdsHandler::loadAd()
{
    [[maybe_unused]] const AdRequest request{};
}

void AdsHandler::adDidPresentFullScreenContent(FullScreenAd &) {}

void AdsHandler::adDidDismissFullScreenContent(FullScreenAd &) {}

void AdsHandler::adDidFailToPresentFullScreenContent(FullScreenAd &, const QString &) {}
