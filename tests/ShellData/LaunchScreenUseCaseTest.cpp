/*
 * Checks when the landing screen shows: while the launcedOnce flag is absent, false or not a
 * Boolean, and not once it is true. Marking after a fresh profile or a non-Boolean value stops the
 * landing, but marking a false flag leaves it false and writes no other key.
 */
#include "LaunchScreenUseCase.h"
#include "SettingsStore.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <functional>

TEST(LaunchScreenUseCase, TheLandingShowsWhileTheFlagIsAbsentOrFalse)
{
    struct Case {
        const char *name;
        std::function<void(SettingsStore &)> stored;
        bool landing;
        bool landingAfterMark;
    };
    const Case cases[] = {
        {"fresh profile", [](SettingsStore &) {}, true, false},
        {"launched before", [](SettingsStore &s) { s.setBool("launcedOnce", true); }, false, false},
        {"flag false", [](SettingsStore &s) { s.setBool("launcedOnce", false); }, true, true},
        {"flag not a Boolean", [](SettingsStore &s) { s.setString("launcedOnce", "yes"); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own root, so stored values do not carry over from the case
        // before.
        TempRoot root;
        c.stored(*UserDefaultHandler::shared().defaults());
        // Made fresh for each decision, as at each start.
        EXPECT_EQ(LaunchScreenUseCase().shouldShowLanding(), c.landing);
        LaunchScreenUseCase().markLaunched();
        EXPECT_EQ(LaunchScreenUseCase().shouldShowLanding(), c.landingAfterMark);
    }
}

TEST(LaunchScreenUseCase, MarkingAFalseFlagWritesNothing)
{
    TempRoot root;
    auto defaults = UserDefaultHandler::shared().defaults();
    defaults->setBool("launcedOnce", false);
    LaunchScreenUseCase().markLaunched();
    // Still false rather than absent: markLaunched leaves a stored false as it was.
    EXPECT_EQ(defaults->boolValue("launcedOnce"), false);
    EXPECT_FALSE(defaults->contains("Interest"));
    EXPECT_FALSE(defaults->contains("Location"));
}
