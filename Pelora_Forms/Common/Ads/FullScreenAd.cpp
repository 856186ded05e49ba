/*
 * Stores the ad's unit identifier; both delegates stay null until the owner sets them.
 */
#include "FullScreenAd.h"

FullScreenAd::FullScreenAd(QString adUnitIdentifier, QObject *parent)
    : QObject(parent), m_adUnitIdentifier(std::move(adUnitIdentifier))
{
}

FullScreenAd::~FullScreenAd() = default;
