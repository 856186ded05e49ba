// The two stores of a single record under "Id": the letterhead and the e-mail
// defaults. Both read "Id" whatever key they are given, under their own names
// and under the read/write names the settings screens use.
#include "CompanyNameLocalStore.h"
#include "EmailLocalStore.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

template <class Store> struct RecordOf;
template <> struct RecordOf<CompanyNameLocalStore> {
    using Type = CompanyName;
    static Type make(const QString &text)
    {
        CompanyName c;
        c.companyName = text;
        c.companyContact = text + QStringLiteral(" contact");
        return c;
    }
};
template <> struct RecordOf<EmailLocalStore> {
    using Type = Email;
    static Type make(const QString &text)
    {
        Email e;
        e.subject = text;
        e.emailTo = QStringLiteral("a@example.com,b@example.com");
        return e;
    }
};

template <class Store> class IdRecordStoreTest : public ::testing::Test {
protected:
    using Record = typename RecordOf<Store>::Type;
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
    Store store;
};

using Stores = ::testing::Types<CompanyNameLocalStore, EmailLocalStore>;
TYPED_TEST_SUITE(IdRecordStoreTest, Stores);

TYPED_TEST(IdRecordStoreTest, NothingIsFoundBeforeTheFirstSave)
{
    EXPECT_EQ(this->store.fetch(QStringLiteral("Id")), std::nullopt);
    EXPECT_EQ(this->store.read(std::nullopt), std::nullopt);
}

TYPED_TEST(IdRecordStoreTest, EveryKeyReadsTheIdRecord)
{
    const auto saved = RecordOf<TypeParam>::make(QStringLiteral("Acme"));
    ASSERT_EQ(saved.primaryId, QStringLiteral("Id"));
    ASSERT_FALSE(this->store.save(saved));
    const std::optional<QString> keys[] = {QStringLiteral("Id"), QStringLiteral("Paid"), QString(), std::nullopt};
    for (const std::optional<QString> &key : keys) {
        EXPECT_EQ(this->store.fetch(key), saved) << key.value_or("(none)").toStdString();
        EXPECT_EQ(this->store.read(key), saved) << key.value_or("(none)").toStdString();
    }
}

TYPED_TEST(IdRecordStoreTest, WriteIsSaveAndReplacesEveryField)
{
    ASSERT_FALSE(this->store.save(RecordOf<TypeParam>::make(QStringLiteral("Acme"))));
    // The second record has one empty text (stored as empty, not absent) and
    // every other field absent.
    const auto second = RecordOf<TypeParam>::make(QString());
    typename TestFixture::Record blank;
    if constexpr (std::is_same_v<TypeParam, CompanyNameLocalStore>)
        blank.companyName = second.companyName;
    else
        blank.subject = second.subject;
    ASSERT_FALSE(this->store.write(blank));
    EXPECT_EQ(this->store.fetch(QStringLiteral("Id")), blank);
    EXPECT_EQ(RealmDBHandler::shared().database()->template count<typename TestFixture::Record>(), 1);
}

} // namespace
