/*
 * Checks the window top inset: absent with no provider, and otherwise whatever the installed
 * provider answers at that moment.
 */
#include "SafeAreaInsets.h"

#include <gtest/gtest.h>

TEST(SafeAreaInsets, NoWindowUntilAProviderIsInstalledAndAfterReset)
{
    EXPECT_EQ(SafeAreaInsets::windowTopInset(), std::nullopt);

    double inset = 0.0;
    SafeAreaInsets::setTopInsetProvider([&inset] { return std::optional(inset); });
    EXPECT_EQ(SafeAreaInsets::windowTopInset(), 0.0);
    inset = 47.0; // asked afresh at every read
    EXPECT_EQ(SafeAreaInsets::windowTopInset(), 47.0);

    // Clearing with nullptr makes the inset absent again, as before any install.
    SafeAreaInsets::setTopInsetProvider(nullptr);
    EXPECT_EQ(SafeAreaInsets::windowTopInset(), std::nullopt);
}
