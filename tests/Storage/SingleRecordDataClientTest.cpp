// The four data clients of one keyed record (stamp, letterhead, e-mail and PDF
// settings) over the real database: what read publishes, that write stores
// and replaces, that delete and writes publish nothing, and what happens
// without a database.
#include "CompanyNameDataClient.h"
#include "EmailDataClient.h"
#include "PDFSettingsDataClient.h"
#include "StampDataClient.h"
#include "TempRoot.h"
#include "UnavailableDatabase.h"

#include <gtest/gtest.h>

namespace {

// How each client's record is made, told apart and asked for. The read key is
// deliberately not "Id" for the letterhead and e-mail: they read "Id" anyway.
struct StampCase {
    using Client = StampDataClient;
    using Record = Stamp;
    // Every stamp record is named "Paid", so each save addresses the same record; the value under
    // test is stampedByName.
    static Record record(const QString &value)
    {
        Stamp s;
        s.stampName = QStringLiteral("Paid");
        s.stampAction = QStringLiteral("Paid");
        s.stampedByName = value;
        return s;
    }
    static std::optional<QString> value(const Record &r) { return r.stampedByName; }
    static void askFor(Client &client) { client.stampToFetch = QStringLiteral("Paid"); }
    static void markForDelete(Client &client) { client.stampNameToDelete = QStringLiteral("Paid"); }
};

struct CompanyNameCase {
    using Client = CompanyNameDataClient;
    using Record = CompanyName;
    static Record record(const QString &value)
    {
        CompanyName c;
        c.companyName = value;
        return c;
    }
    static std::optional<QString> value(const Record &r) { return r.companyName; }
    static void askFor(Client &client) { client.stampToFetch = QStringLiteral("Paid"); }
    static void markForDelete(Client &client) { client.stampNameToDelete = QStringLiteral("Id"); }
};

struct EmailCase {
    using Client = EmailDataClient;
    using Record = Email;
    static Record record(const QString &value)
    {
        Email e;
        e.subject = value;
        return e;
    }
    static std::optional<QString> value(const Record &r) { return r.subject; }
    // The e-mail client is asked for no key at all.
    static void askFor(Client &client) { client.emailToFetch = std::nullopt; }
    static void markForDelete(Client &client) { client.emailToDelete = QStringLiteral("Id"); }
};

struct PDFSettingsCase {
    using Client = PDFSettingsDataClient;
    using Record = PDFSettings;
    static Record record(const QString &value)
    {
        PDFSettings p;
        p.watermark = value;
        // The primaryId is something other than the "PDF_Settings" key, yet reads still return the
        // record.
        p.primaryId = QStringLiteral("Something else");
        return p;
    }
    static std::optional<QString> value(const Record &r) { return r.watermark; }
    // Reading PDF settings needs no key.
    static void askFor(Client &) {}
    // This client's delete input is a template rather than a key.
    static void markForDelete(Client &client) { client.deleteModel = PeloraFormTemplate(); }
};

template <class Case> class SingleRecordDataClientTest : public ::testing::Test {
protected:
    using Client = typename Case::Client;
    using Record = typename Case::Record;

    // Order matters: setUp creates the subject, askFor sets the key, and the sink replays the
    // current value once on subscribing, so sends is reset afterwards to count only what the test
    // triggers.
    void SetUp() override
    {
        client.setUp();
        Case::askFor(client);
        watch = client.passSubject->sink([this](const std::optional<CodableRecord> &) { ++sends; });
        sends = 0;
    }
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    void save(const QString &value)
    {
        client.writeModel = Case::record(value);
        client.write();
    }
    // What read publishes: the value of the published record, or none for "no value".
    std::optional<std::optional<QString>> readValue()
    {
        client.read();
        const std::optional<CodableRecord> published = client.passSubject->value();
        // The outer nullopt means nothing was published. A record of the wrong type fails the test
        // and gives an engaged outer holding an empty inner value. A record with its field unset
        // gives the same.
        if (!published)
            return std::nullopt;
        const Record *record = published->template as<Record>();
        EXPECT_NE(record, nullptr);
        return record ? Case::value(*record) : std::nullopt;
    }
    // -1 marks a failed count, so it never equals an expected count.
    qsizetype storedCount() { return RealmDBHandler::shared().database()->template count<Record>().value_or(-1); }

    TempRoot root;
    Client client;
    // Keeps the subscription alive for the fixture's lifetime so sends keeps counting.
    std::optional<Cancellable> watch;
    int sends = 0;
};

using Cases = ::testing::Types<StampCase, CompanyNameCase, EmailCase, PDFSettingsCase>;
TYPED_TEST_SUITE(SingleRecordDataClientTest, Cases);

TYPED_TEST(SingleRecordDataClientTest, ReadBeforeAnySavePublishesNoValueOnce)
{
    // With nothing stored a read still publishes once, with no value.
    EXPECT_EQ(this->readValue(), std::nullopt);
    EXPECT_EQ(this->sends, 1);
}

TYPED_TEST(SingleRecordDataClientTest, WriteStoresAndASecondWriteReplacesTheOneRecord)
{
    this->save(QStringLiteral("first"));
    this->save(QStringLiteral("second"));
    EXPECT_EQ(this->sends, 0); // writes publish nothing
    EXPECT_FALSE(this->client.lastError());
    // Two writes of the same record leave one stored record, and a read gives the later value.
    EXPECT_EQ(this->storedCount(), 1);
    EXPECT_EQ(this->readValue(), std::optional<QString>(QStringLiteral("second")));
    EXPECT_EQ(this->sends, 1);
}

TYPED_TEST(SingleRecordDataClientTest, DeleteAndTheEmptyOperationsChangeNothing)
{
    this->save(QStringLiteral("kept"));
    // The delete, the update and the reordered write leave the record in place and publish
    // nothing.
    TypeParam::markForDelete(this->client);
    this->client.remove();
    this->client.update();
    this->client.writeReordered();
    EXPECT_EQ(this->sends, 0);
    EXPECT_EQ(this->storedCount(), 1);
    EXPECT_EQ(this->readValue(), std::optional<QString>(QStringLiteral("kept")));
}

TYPED_TEST(SingleRecordDataClientTest, WithoutADatabaseReadsPublishNoValueAndWritesFailChangingNothing)
{
    this->save(QStringLiteral("stored"));
    {
        // While this object lives the database cannot be opened; leaving the scope makes it
        // available again, and the earlier value is still there.
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        this->save(QStringLiteral("lost"));
        // The screen must be able to say that the save did not happen.
        ASSERT_TRUE(this->client.lastError());
        EXPECT_EQ(this->client.lastError()->code(), DatabaseError::Code::writeFailed);
        EXPECT_EQ(this->client.lastError()->reason(), QStringLiteral("The database could not be opened."));
        // Without a database a read publishes no value rather than the stored record.
        EXPECT_EQ(this->readValue(), std::nullopt);
    }
    EXPECT_EQ(this->readValue(), std::optional<QString>(QStringLiteral("stored")));
    // A later successful write clears lastError.
    this->save(QStringLiteral("stored again"));
    EXPECT_FALSE(this->client.lastError());
}

TYPED_TEST(SingleRecordDataClientTest, AClientNotSetUpDoesNothing)
{
    // Without setUp there is no subject, and its write stores nothing.
    typename TestFixture::Client idle;
    idle.writeModel = TypeParam::record(QStringLiteral("never"));
    idle.write();
    idle.read();
    idle.remove();
    EXPECT_FALSE(idle.passSubject);
    EXPECT_EQ(RealmDBHandler::shared().database()->template count<typename TestFixture::Record>(), 0);
}

TYPED_TEST(SingleRecordDataClientTest, ARecordWithoutLocalStorePublishesNoValue)
{
    this->save(QStringLiteral("stored"));
    // Without the client's store a read publishes no value, though the record is still stored.
    this->client.localStore.reset();
    EXPECT_EQ(this->readValue(), std::nullopt);
}

} // namespace
