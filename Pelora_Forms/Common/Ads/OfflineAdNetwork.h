#pragma once

#include <QString>

class FullScreenAd;

// How every ad of the offline provider answers: there is no network to fill
// it, so a load fails on the next turn of the main loop (and not at all once
// the ad is gone), and a show reports that there is nothing to show. Each
// outcome is written to the log with the ad's kind and unit.
class OfflineAdNetwork {
public:
    OfflineAdNetwork() = delete;

    static QString noFillError();
    static QString noAdUnitError();
    static QString notLoadedError();

    static void answerLoad(FullScreenAd &ad, const QString &kind);
    static void answerShow(FullScreenAd &ad, const QString &kind);
};
