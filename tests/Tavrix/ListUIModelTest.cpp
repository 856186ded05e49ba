/*
 * Exercises ListUIModel's storage of its eight fields, its JSON encoding and decoding, and its
 * item-provider style payload loading. The encoded helper records a failure whenever encode()
 * yields nothing, so each case checks the JSON content alone. The cases fix the contract: only
 * fields that hold a value are written, and an empty value still counts as held. Progress values
 * JSON cannot carry make encode and loadData fail with an error. Decoding rejects wrong JSON types
 * but ignores unknown keys. A loaded payload is indented JSON that object() turns back into a new,
 * equal row.
 */
#include "Tavrix/Model/ListUIModel.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

using Tavrix::ListUIModel;

namespace {

// Marks the test failed without stopping it when encode() gives nothing, then returns an empty
// object so the caller's own checks still run and report what is missing.
QJsonObject encoded(const ListUIModel &row)
{
    const std::optional<QJsonObject> object = row.encode();
    EXPECT_TRUE(object.has_value());
    return object.value_or(QJsonObject());
}

} // namespace

TEST(ListUIModelTest, InitializerStoresEachArgumentInItsField)
{
    // The arguments go in this order: name, inputType, options, primaryId, templateName,
    // isMandatory, formName, progress.
    const ListUIModel row(QStringLiteral("Report.pdf"), QStringLiteral("Text box"), QStringList{"a", "b"},
                          QStringLiteral("key"), QStringLiteral("Inspection"), QStringLiteral("Yes"),
                          QStringLiteral("Form 1"), 0.5);
    EXPECT_EQ(row.name, QStringLiteral("Report.pdf"));
    EXPECT_EQ(row.inputType, QStringLiteral("Text box"));
    EXPECT_EQ(row.options, (QStringList{"a", "b"}));
    EXPECT_EQ(row.primaryId, QStringLiteral("key"));
    EXPECT_EQ(row.templateName, QStringLiteral("Inspection"));
    EXPECT_EQ(row.isMandatory, QStringLiteral("Yes"));
    EXPECT_EQ(row.formName, QStringLiteral("Form 1"));
    EXPECT_EQ(row.progress, 0.5);
}

TEST(ListUIModelTest, EncodingWritesOnlyPresentFields)
{
    // The two-argument constructor fills only name and inputType. inputType here is an empty but
    // present string, so it is still written, as a string. QJsonObject::keys() returns keys
    // sorted, which gives the order inputType, name.
    const QJsonObject nameOnly = encoded(ListUIModel(QStringLiteral("Row"), QString()));
    EXPECT_EQ(nameOnly.keys(), (QStringList{"inputType", "name"}));
    EXPECT_EQ(nameOnly.value("inputType"), QJsonValue(QString()));
    EXPECT_TRUE(nameOnly.value("inputType").isString());

    const QJsonObject all =
        encoded(ListUIModel(QStringLiteral("n"), QStringLiteral("t"), QStringList{"x"}, QStringLiteral("p"),
                            QStringLiteral("tn"), QStringLiteral("No"), QStringLiteral("f"), 1.0));
    // With all eight fields present, all eight keys are written.
    EXPECT_EQ(all.keys().size(), 8);
    EXPECT_EQ(all.value("options"), QJsonValue(QJsonArray{"x"}));
    EXPECT_EQ(all.value("progress").toDouble(), 1.0);
}

TEST(ListUIModelTest, ZeroProgressIsWrittenAndAbsentProgressIsNot)
{
    // progress is an optional, so absent and 0.0 differ: absent writes no key, while 0.0 writes a
    // number.
    ListUIModel row(QStringLiteral("Form"), QString());
    EXPECT_FALSE(encoded(row).contains("progress"));
    row.progress = 0.0;
    const QJsonObject object = encoded(row);
    ASSERT_TRUE(object.contains("progress"));
    EXPECT_TRUE(object.value("progress").isDouble());
    EXPECT_EQ(object.value("progress").toDouble(), 0.0);
}

TEST(ListUIModelTest, ProgressJsonCannotCarryFailsToEncode)
{
    // NaN and infinity have no JSON form. Each must make encode fail and fill the error string.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ListUIModel row(QStringLiteral("Form"), QString());
        row.progress = bad;
        QString error;
        EXPECT_FALSE(row.encode(&error).has_value());
        EXPECT_FALSE(error.isEmpty());

        // Pre-filled so the check below proves the callback really delivered nullopt rather than
        // never running.
        std::optional<QByteArray> delivered = QByteArray("untouched");
        QString deliveredError;
        const auto progress = row.loadData(ListUIModel::dataTypeIdentifier(),
                                           [&](const std::optional<QByteArray> &data, const QString &failure) {
                                               delivered = data;
                                               deliveredError = failure;
                                           });
        EXPECT_FALSE(delivered.has_value());
        EXPECT_FALSE(deliveredError.isEmpty());
        // A failed load reports 0 completed units; the round-trip case below expects 100 of 100.
        EXPECT_EQ(progress->completedUnitCount, 0);
    }
}

TEST(ListUIModelTest, DecodingEmptyObjectLeavesEveryFieldAbsent)
{
    const auto row = ListUIModel::decode(QByteArray("{}"));
    ASSERT_TRUE(row);
    // Every field is a std::optional, so this disjunction is true if any field got a value from
    // the empty object.
    EXPECT_FALSE(row->name || row->templateName || row->inputType || row->options || row->primaryId ||
                 row->isMandatory || row->formName || row->progress);
}

TEST(ListUIModelTest, DecodingKeepsEmptyApartFromAbsentAndNullAsAbsent)
{
    // One payload covers several edges. An empty array stays a present, empty list. A null is read
    // as absent, an empty string is kept, and 0 is kept as a value. The unknown key "extra" is
    // skipped without failing the decode.
    const auto row = ListUIModel::decode(
        QByteArray(R"({"options": [], "name": null, "formName": "", "progress": 0, "extra": {"x": 1}})"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->options.has_value());
    EXPECT_TRUE(row->options->isEmpty());
    EXPECT_FALSE(row->name.has_value());
    EXPECT_EQ(row->formName, QString());
    EXPECT_EQ(row->progress, 0.0);
}

TEST(ListUIModelTest, WrongJsonTypesFailTheDecode)
{
    // The cases are a field of the wrong JSON type, a non-string element inside options, a
    // top-level array or string, text that is not JSON, and empty input. Each must return nothing
    // and set an error message.
    const char *cases[] = {
        R"({"name": 3})",
        R"({"inputType": true})",
        R"({"primaryId": ["a"]})",
        R"({"templateName": {}})",
        R"({"isMandatory": 1})",
        R"({"formName": false})",
        R"({"options": "a"})",
        R"({"options": ["a", 2]})",
        R"({"progress": "0.5"})",
        R"(["name"])",
        R"("name")",
        R"(not json)",
        "",
    };
    for (const char *json : cases) {
        QString error;
        EXPECT_FALSE(ListUIModel::decode(QByteArray(json), &error)) << json;
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

TEST(ListUIModelTest, PayloadIsPrettyPrintedAndRoundTrips)
{
    // Six arguments leave formName and progress absent; the round trip must keep formName absent.
    const ListUIModel row(QStringLiteral("Row"), QStringLiteral("Text box"), QStringList{"a"}, QStringLiteral("p"),
                          QStringLiteral("T"), QStringLiteral("No"));
    EXPECT_EQ(ListUIModel::writableTypeIdentifiersForItemProvider(), QStringList{ListUIModel::dataTypeIdentifier()});
    EXPECT_EQ(ListUIModel::readableTypeIdentifiersForItemProvider(), QStringList{ListUIModel::dataTypeIdentifier()});

    QByteArray payload;
    std::shared_ptr<Tavrix::LoadProgress> progress;
    // Asked for any type, the row answers with its JSON.
    progress = row.loadData(QStringLiteral("text/plain"), [&](const std::optional<QByteArray> &data, const QString &) {
        payload = data.value_or(QByteArray());
    });
    EXPECT_EQ(progress->totalUnitCount, 100);
    EXPECT_EQ(progress->completedUnitCount, 100);
    // More than three newlines and a four-space indent before "name" show the indented format
    // rather than the compact one.
    EXPECT_GT(payload.count('\n'), 3);
    EXPECT_TRUE(payload.contains("\n    \"name\": \"Row\""));

    // object() builds a fresh row from the bytes; the pointer check proves it is not the source
    // row.
    const auto decoded = ListUIModel::object(payload, ListUIModel::dataTypeIdentifier());
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded.get(), &row);
    EXPECT_EQ(decoded->name, row.name);
    EXPECT_EQ(decoded->options, row.options);
    EXPECT_EQ(decoded->isMandatory, row.isMandatory);
    EXPECT_FALSE(decoded->formName.has_value());

    // Compact JSON with an empty type identifier decodes too.
    const auto compact = ListUIModel::object(QJsonDocument(*row.encode()).toJson(QJsonDocument::Compact), {});
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->primaryId, row.primaryId);
}
