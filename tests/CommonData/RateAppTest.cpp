/*
 * Checks RateApp's run counter, which is kept under RATE_NUMBER_OF_RUNS in the defaults of a
 * temporary root. It starts at zero, each increment adds one and logs "runs N", and reading a
 * count that was never stored logs nothing.
 */
#include "ConsoleLog.h"
#include "RateApp.h"
#include "SettingsStore.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

TEST(RateApp, CountsUpFromZeroAndPrintsOnlyAStoredCount)
{
    TempRoot root;
    ConsoleLog::Capture console;
    EXPECT_EQ(RateApp::runCount(), 0);
    EXPECT_TRUE(console.lines().isEmpty());
    RateApp::incrementRunCount();
    RateApp::incrementRunCount();
    EXPECT_EQ(RateApp::runCount(), 2);
    EXPECT_EQ(console.lines().last(), "runs 2");
    EXPECT_EQ(SettingsStore(UserDefaultHandler::shared().defaults()->filePath()).integerValue("RATE_NUMBER_OF_RUNS"),
              2);
}

TEST(RateApp, ACountThatIsNotAWholeNumberReadsAsZero)
{
    TempRoot root;
    auto defaults = UserDefaultHandler::shared().defaults();
    // A string and a fractional double both read as zero, and the next increment starts over at 1
    // rather than building on them.
    defaults->setString("RATE_NUMBER_OF_RUNS", "5");
    EXPECT_EQ(RateApp::runCount(), 0);
    defaults->setDouble("RATE_NUMBER_OF_RUNS", 2.5);
    EXPECT_EQ(RateApp::runCount(), 0);
    RateApp::incrementRunCount();
    EXPECT_EQ(defaults->integerValue("RATE_NUMBER_OF_RUNS"), 1);
}

TEST(RateApp, NeverAsksForAReviewWhateverTheCount)
{
    TempRoot root;
    // Twenty runs with a review request after each never turn shouldRequestReview on.
    for (int i = 0; i < 20; ++i) {
        RateApp::incrementRunCount();
        RateApp::requestReviewIfNeeded();
        EXPECT_FALSE(RateApp::shouldRequestReview());
    }
}
