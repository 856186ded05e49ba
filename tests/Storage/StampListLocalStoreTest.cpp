/*
 * Checks the store that keeps every stamp and the data client that publishes them as a list. Store
 * and client reach the same database, so stamps saved through the store are read through the
 * client. The tests fix that the list keeps stored order and that delete matches names exactly.
 * They also fix that remove publishes nothing and that without a database reads give no list while
 * changes report noDatabase.
 */
#include "StampListLocalStore.h"
#include "StampListDataClient.h"
#include "TempRoot.h"
#include "UnavailableDatabase.h"

#include <gtest/gtest.h>

namespace {

Stamp stamp(const QString &name)
{
    Stamp s;
    s.stampName = name;
    s.stampAction = name;
    return s;
}

// Unset names show as "(none)", and no list gives no names, so an empty result does not tell an
// empty list from none.
QStringList names(const std::optional<QList<Stamp>> &stamps)
{
    QStringList result;
    for (const Stamp &s : stamps.value_or(QList<Stamp>()))
        result.append(s.stampName.value_or(QStringLiteral("(none)")));
    return result;
}

// recover keeps only the Stamp elements of the published list.
QStringList publishedNames(const StampListDataClient &client)
{
    const auto value = client.passSubject->value();
    return names(value ? std::optional(CodableRecord::recover<Stamp>(*value)) : std::nullopt);
}

class StampListLocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override { client.setUp(); }
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    void saveAll(const QStringList &list)
    {
        // An ASSERT in a helper ends only the helper on failure, not the calling test.
        for (const QString &name : list)
            ASSERT_FALSE(store.save(stamp(name)));
    }
    TempRoot root;
    StampListLocalStore store;
    StampListDataClient client;
};

TEST_F(StampListLocalStoreTest, AllStampsFollowTheStoredOrderUnsorted)
{
    EXPECT_EQ(store.allStamps(), QList<Stamp>()); // an empty list, not none
    saveAll({"Paid", "Approved", "Void"});
    // Saving a stored name again keeps its place.
    ASSERT_FALSE(store.save(stamp("Paid")));
    EXPECT_EQ(names(store.allStamps()), (QStringList{"Paid", "Approved", "Void"}));
}

TEST_F(StampListLocalStoreTest, DeleteRemovesOnlyTheNamedStampAndIgnoresUnknownNames)
{
    saveAll({"Paid", "Approved"});
    ASSERT_FALSE(store.save(Stamp())); // one stamp without a name
    // remove answers no error for a name that is not stored, for one differing only in case and
    // for no name, and removes nothing in each case.
    EXPECT_FALSE(store.remove(QStringLiteral("Unknown")));
    EXPECT_FALSE(store.remove(QStringLiteral("paid")));
    EXPECT_FALSE(store.remove(std::nullopt));
    EXPECT_EQ(names(store.allStamps()), (QStringList{"Paid", "Approved", "(none)"}));

    // Only the named stamp goes; the unnamed one stays.
    EXPECT_FALSE(store.remove(QStringLiteral("Paid")));
    EXPECT_EQ(names(store.allStamps()), (QStringList{"Approved", "(none)"}));
}

TEST_F(StampListLocalStoreTest, TheDataClientPublishesTheListAndDeletesWithoutPublishing)
{
    client.read();
    ASSERT_TRUE(client.passSubject->value()); // no stamps: an empty list
    EXPECT_TRUE(client.passSubject->value()->isEmpty());

    saveAll({"Paid", "Approved"});
    int sends = 0;
    Cancellable watch = client.passSubject->sink([&](const auto &) { ++sends; });
    client.stampNameToDelete = QStringLiteral("Paid");
    client.remove();
    EXPECT_EQ(sends, 1); // only the replay of the subscription
    EXPECT_FALSE(client.lastError());
    client.read();
    EXPECT_EQ(publishedNames(client), QStringList{"Approved"});

    client.writeModel = stamp("Void");
    // A written stamp joins the end of the list.
    client.write();
    client.read();
    EXPECT_EQ(publishedNames(client), (QStringList{"Approved", "Void"}));
}

TEST_F(StampListLocalStoreTest, WithoutADatabaseReadsGiveNoListAndChangesFailChangingNothing)
{
    saveAll({"Paid"});
    {
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        // No database gives no list, unlike the empty list of an empty store.
        EXPECT_EQ(store.allStamps(), std::nullopt);
        client.read();
        EXPECT_FALSE(client.passSubject->value());
        client.stampNameToDelete = QStringLiteral("Paid");
        client.remove();
        // Both the delete and the write report noDatabase through lastError.
        EXPECT_EQ(client.lastError(), DatabaseError::noDatabase());
        client.writeModel = stamp("Lost");
        client.write();
        EXPECT_EQ(client.lastError(), DatabaseError::noDatabase());
        // A delete of no name asks for nothing, so nothing failed.
        EXPECT_FALSE(store.remove(std::nullopt));
    }
    // Nothing changed while the database was unavailable.
    EXPECT_EQ(names(store.allStamps()), QStringList{"Paid"});
}

} // namespace
