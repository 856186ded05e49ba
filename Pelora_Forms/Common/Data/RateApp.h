#pragma once

#include <QtGlobal>

// Counts the form screen's appearances. Nothing decides on the count: the
// app never asks for a store review.
class RateApp {
public:
    RateApp() = delete;

    static void incrementRunCount();
    // 0 when absent or not a whole number; prints the count when one is stored.
    static qint64 runCount();
    static bool shouldRequestReview() { return false; }
    static void requestReviewIfNeeded();
};
