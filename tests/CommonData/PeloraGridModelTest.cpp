/*
 * Checks PeloraGridModel's JSON round trip. encode writes only the fields that hold a value, and a
 * default-built tile carries the identifier "PeloraGridModel". decode treats missing or null keys
 * as absent but returns nothing when any key holds a value that is not a string.
 */
#include "PeloraGridModel.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
// Parses a JSON literal into an object; text that does not parse as a JSON object gives an empty
// object.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(PeloraGridModel, ATileWithNameAndCountEncodesItsDefaultIdentifierAndOnlyPresentKeys)
{
    PeloraGridModel tile;
    tile.templateName = "Inspection";
    tile.count = "3";
    EXPECT_EQ(tile.identifier, "PeloraGridModel");
    const QJsonObject object = tile.encode();
    EXPECT_EQ(object, parse(R"({"identifier":"PeloraGridModel","templateName":"Inspection","count":"3"})"));
    EXPECT_FALSE(object.contains("name"));

    const PeloraGridModel none{std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_TRUE(none.encode().isEmpty());
    // An empty name is a value, not an absence.
    EXPECT_EQ((PeloraGridModel{std::nullopt, "", std::nullopt, std::nullopt}.encode()), parse(R"({"name":""})"));
}

TEST(PeloraGridModel, DecodingLeavesMissingKeysAbsentIncludingTheIdentifier)
{
    const auto empty = PeloraGridModel::decode(QJsonObject());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->identifier);
    EXPECT_FALSE(empty->name);
    EXPECT_FALSE(empty->templateName);
    EXPECT_FALSE(empty->count);

    const PeloraGridModel full{"Id", "Name", "Invoices", "12"};
    // A tile with all four fields set must survive encode then decode unchanged.
    EXPECT_EQ(PeloraGridModel::decode(full.encode()), full);

    const auto withNull = PeloraGridModel::decode(parse(R"({"count":null,"templateName":"a"})"));
    ASSERT_TRUE(withNull);
    EXPECT_FALSE(withNull->count);
    EXPECT_EQ(withNull->templateName, "a");
}

TEST(PeloraGridModel, AKeyHoldingSomethingOtherThanTextMakesTheTileUnreadable)
{
    // A number, an array and a boolean each make decoding fail, whichever key holds them.
    for (const char *json : {R"({"count":3})", R"({"name":["a"]})", R"({"identifier":true})"})
        EXPECT_FALSE(PeloraGridModel::decode(parse(json))) << json;
}
