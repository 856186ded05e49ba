/*
 * Checks how records become JSON objects and how CodableRecord wraps records of any type. The
 * encoding checks go through two helpers: json parses a literal and fails the test on a parse
 * error, and text renders an object compactly so both sides compare as strings. The tests fix
 * which keys a default record writes. They also fix that unset optional fields are left out while
 * set but empty ones are kept, that lists become arrays, and that a wrapped record comes back only
 * as its own type.
 */
#include "RecordEncoder.h"
#include "CodableRecord.h"
#include "CompanyName.h"
#include "Email.h"
#include "PDFSettings.h"
#include "PeloraFormEntity.h"
#include "PeloraFormTemplateList.h"
#include "Stamp.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// A parse error is a non-fatal failure that prints the offending text; the document then holds no
// object, so an empty object is returned.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// QJsonObject keeps its keys sorted and compact output has no whitespace, so equal objects give
// equal strings whatever key order the literal used, and a mismatch prints readable JSON.
std::string text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

TEST(RecordEncoder, NewRecordsHoldNothingButTheirFixedKeys)
{
    // A default form equals one built from an empty row list and three unset optionals, compared
    // through the record's own equality.
    EXPECT_EQ(PeloraFormEntity(), (PeloraFormEntity{{}, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_TRUE(PeloraFormEntity().rowEntities.isEmpty());
    // A default template still writes both of its list fields as empty arrays. The letterhead and
    // e-mail records carry a fixed primaryId of "Id", and the PDF settings and stamp write nothing
    // at all.
    EXPECT_EQ(text(RecordEncoder::encode(PeloraFormTemplate())), text(json(R"({"imageAttachments":[],"options":[]})")));
    EXPECT_EQ(text(RecordEncoder::encode(CompanyName())), text(json(R"({"primaryId":"Id"})")));
    EXPECT_EQ(text(RecordEncoder::encode(Email())), text(json(R"({"primaryId":"Id"})")));
    EXPECT_EQ(text(RecordEncoder::encode(PDFSettings())), text(json("{}")));
    EXPECT_EQ(text(RecordEncoder::encode(Stamp())), text(json("{}")));
    EXPECT_EQ(text(RecordEncoder::encode(PeloraFormTemplateList())), text(json(R"({"templates":[]})")));
    // Primary key names differ per type: a form is keyed by formId and a stamp by its name, not by
    // a primaryId field.
    EXPECT_EQ(PeloraFormTemplate::primaryKey(), QStringLiteral("primaryId"));
    EXPECT_EQ(PeloraFormEntity::primaryKey(), QStringLiteral("formId"));
    EXPECT_EQ(Stamp::primaryKey(), QStringLiteral("stampName"));
}

TEST(RecordEncoder, EncodesUnderFieldNamesLeavingAbsentFieldsOutAndListsAsArrays)
{
    PeloraFormRowEntity bare;
    // Set to the empty string, the value is written as "" rather than dropped; the list of checked
    // values is written as an empty array even though nothing filled it.
    bare.checkedInValue = QString("");
    EXPECT_EQ(text(RecordEncoder::encode(bare)), text(json(R"({"checkedInValue":"","checkedInValues":[]})")));

    PeloraFormTemplate copy;
    copy.title = QStringLiteral("Photo");
    copy.inputType = QStringLiteral("Add image");
    // Byte arrays are written as base64 text, so these three bytes appear as the four characters
    // in the expected JSON; the duplicate options are kept as given.
    copy.imageAttachments = {QByteArray("\xff\xd8\xff", 3)};
    copy.options = {QStringLiteral("a"), QStringLiteral("a")};
    copy.primaryId = QStringLiteral("F_Photo");
    PeloraFormRowEntity row;
    row.rowTemplate = copy;
    row.checkedInValue = QStringLiteral("Image added");
    row.primaryId = QStringLiteral("F_Photo");
    PeloraFormEntity form;
    form.formId = QStringLiteral("F");
    form.template_ = QStringLiteral("Visit");
    // The same row twice shows that list elements are not deduplicated and that each nests its
    // full row JSON, template included.
    form.rowEntities = {row, row};
    const QJsonObject rowJson = json(R"({"rowTemplate":{"title":"Photo","inputType":"Add image",
        "imageAttachments":["/9j/"],"options":["a","a"],"primaryId":"F_Photo"},
        "checkedInValue":"Image added","checkedInValues":[],"primaryId":"F_Photo"})");
    EXPECT_EQ(text(RecordEncoder::encode(row)), text(rowJson));
    // The field template_ is written under the key "template", so JSON keys are not always the
    // field names verbatim.
    QJsonObject formJson = json(R"({"formId":"F","template":"Visit"})");
    formJson.insert(QStringLiteral("rowEntities"), QJsonArray{rowJson, rowJson});
    EXPECT_EQ(text(RecordEncoder::encode(form)), text(formJson));

    Stamp stamp;
    stamp.stampName = QStringLiteral("Approved");
    // A set but empty byte array encodes to an empty string, unlike an unset field, which is left
    // out.
    stamp.stampImage = QByteArray();
    EXPECT_EQ(text(RecordEncoder::encode(stamp)), text(json(R"({"stampName":"Approved","stampImage":""})")));
}

TEST(RecordEncoder, DecodingAnswersANewRecordWithoutReadingTheInput)
{
    // The input holds values for fields the form has, yet decode gives a default record for both
    // types.
    const QJsonObject input = json(R"({"formId":"F","formName":"x","rowEntities":[{}]})");
    EXPECT_EQ(RecordEncoder::decode<PeloraFormEntity>(input), PeloraFormEntity());
    EXPECT_EQ(RecordEncoder::decode<CompanyName>(input), CompanyName());
}

TEST(CodableRecord, CarriesAnyRecordAndGivesBackItsConcreteType)
{
    Stamp stamp;
    stamp.stampName = QStringLiteral("Paid");
    Email email;
    email.subject = QStringLiteral("Hi");
    // list wraps each stamp in order, the default one included, so the published list has two
    // elements.
    const QList<CodableRecord> published = CodableRecord::list(QList<Stamp>{stamp, Stamp()});
    ASSERT_EQ(published.size(), 2);
    ASSERT_TRUE(published.first().as<Stamp>());
    EXPECT_EQ(*published.first().as<Stamp>(), stamp);
    // as<T> answers null for any type other than the one stored; it does not convert.
    EXPECT_EQ(published.first().as<Email>(), nullptr);
    EXPECT_EQ(published.first().encoded(), RecordEncoder::encode(stamp));

    const QList<CodableRecord> mixed{CodableRecord(email), published.first()};
    // recover keeps only the elements of the asked type and skips the rest, so each type gets its
    // one record back from the mixed list.
    EXPECT_EQ(CodableRecord::recover<Stamp>(mixed), QList<Stamp>{stamp});
    EXPECT_EQ(CodableRecord::recover<Email>(mixed), QList<Email>{email});

    // All or nothing: one element of another type makes it no list of Ts.
    EXPECT_EQ(CodableRecord::recoverAll<Stamp>(published), (QList<Stamp>{stamp, Stamp()}));
    EXPECT_EQ(CodableRecord::recoverAll<Stamp>(mixed), std::nullopt);
    // An empty input gives an empty list, not nullopt.
    EXPECT_EQ(CodableRecord::recoverAll<Stamp>({}), QList<Stamp>());
}

} // namespace
