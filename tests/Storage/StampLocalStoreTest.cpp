/*
 * Tests that StampLocalStore keeps one stamp per name, so a later save under a stored name
 * replaces the earlier stamp, and that a fetch by an unknown name, a differently cased name or no
 * name finds nothing. Each test gets a temporary root and a fresh store from the fixture. A last
 * test checks that StampDataClient publishes an empty value once its stampToFetch no longer names
 * a stored stamp.
 */
#include "StampLocalStore.h"
#include "StampDataClient.h"
#include "StampListLocalStore.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

namespace {

// Sets both stampName and stampAction to the name; an empty image leaves stampImage at its
// default.
Stamp stamp(const QString &name, const QString &by, const QByteArray &image = {})
{
    Stamp s;
    s.stampName = name;
    s.stampAction = name;
    s.stampedByName = by;
    if (!image.isEmpty())
        s.stampImage = image;
    return s;
}

class StampLocalStoreTest : public ::testing::Test {
protected:
    // TearDown runs before the members are destroyed, so the thread's connections close while the
    // temporary root still exists.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
    StampLocalStore store;
};

TEST_F(StampLocalStoreTest, SavingUnderAStoredNameReplacesThatStamp)
{
    ASSERT_FALSE(store.save(stamp("Paid", "Ann", "old image")));
    ASSERT_FALSE(store.save(stamp("Approved", "Cy")));
    Stamp replacement = stamp("Paid", "Bob", "new image");
    replacement.stampTheme = QStringLiteral("Red");
    ASSERT_FALSE(store.save(replacement));

    EXPECT_EQ(store.fetch(QStringLiteral("Paid")), replacement);
    const auto all = StampListLocalStore().allStamps();
    ASSERT_TRUE(all);
    // Two stamps, not three: the second "Paid" replaced the first instead of being added beside
    // it.
    EXPECT_EQ(all->size(), 2);
    EXPECT_EQ(store.fetch(QStringLiteral("Approved"))->stampedByName, QStringLiteral("Cy"));
}

TEST_F(StampLocalStoreTest, AnUnknownNameOrNoNameFindsNothing)
{
    ASSERT_FALSE(store.save(stamp("Paid", "Ann")));
    // A stamp stored without a name must not answer a request for no name.
    ASSERT_FALSE(store.save(Stamp()));
    // Name matching is case-sensitive: "paid" does not find "Paid".
    EXPECT_EQ(store.fetch(QStringLiteral("paid")), std::nullopt);
    EXPECT_EQ(store.fetch(QStringLiteral("Unknown")), std::nullopt);
    EXPECT_EQ(store.fetch(std::nullopt), std::nullopt);
}

TEST_F(StampLocalStoreTest, TheDataClientPublishesNoValueForAnUnknownOrAbsentName)
{
    ASSERT_FALSE(store.save(stamp("Paid", "Ann")));
    StampDataClient client;
    client.setUp();
    for (const std::optional<QString> &name :
         {std::optional<QString>(QStringLiteral("Unknown")), std::optional<QString>()}) {
        client.stampToFetch = QStringLiteral("Paid");
        client.read();
        // Reading a stored name first makes the value set, so the empty value checked next shows
        // the client cleared it.
        ASSERT_TRUE(client.passSubject->value());
        client.stampToFetch = name;
        client.read();
        EXPECT_FALSE(client.passSubject->value()) << name.value_or("(none)").toStdString();
    }
}

} // namespace
