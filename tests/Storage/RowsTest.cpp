/*
 * Checks that every row type maps to its exchange-file title and back, in the order allCases lists
 * them, and that looking up a title takes exact matches only.
 */
#include "Rows.h"

#include <gtest/gtest.h>

namespace {

struct RowTypeCase {
    Rows::RowType type;
    const char *text;
};

// The kind titles of the exchange file, in their order.
const RowTypeCase rowTypeCases[] = {
    {Rows::RowType::textbox, "Text box"},
    {Rows::RowType::numberbox, "Number box"},
    {Rows::RowType::multilinetext, "Multi line text"},
    {Rows::RowType::datepicker, "Date picker"},
    {Rows::RowType::timepicker, "Timer picker"},
    {Rows::RowType::optionspicker, "Options picker"},
    {Rows::RowType::multiOptionspicker, "Multi options picker"},
    {Rows::RowType::togglebutton, "Toggle button"},
    {Rows::RowType::counterbutton, "Counter button"},
    {Rows::RowType::addimage, "Add image"},
    {Rows::RowType::addvideo, "Add video"},
    {Rows::RowType::scantext, "Scan text"},
    {Rows::RowType::scanbarcode, "Scan barcode"},
    {Rows::RowType::googleSignIn, "Sign in Google"},
};

TEST(Rows, EveryRowTypeHasItsTextInOrder)
{
    const QList<Rows::RowType> all = Rows::allCases();
    // The table and allCases must keep the same length and order, so a new type needs its row here
    // in the same place.
    ASSERT_EQ(all.size(), qsizetype(std::size(rowTypeCases)));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const RowTypeCase &c = rowTypeCases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(all[i], c.type);
        EXPECT_EQ(Rows::rawValue(c.type), QString::fromLatin1(c.text));
        // Each title maps back to the type it came from.
        EXPECT_EQ(Rows::rowType(QString::fromLatin1(c.text)), c.type);
    }
    // Texts match exactly: the builder's own casing of the last title is not this one.
    EXPECT_EQ(Rows::rowType(QStringLiteral("Sign In Google")), std::nullopt);
    // Lookup does not fold case, and an empty string has no type.
    EXPECT_EQ(Rows::rowType(QStringLiteral("text box")), std::nullopt);
    EXPECT_EQ(Rows::rowType(QString()), std::nullopt);
}

} // namespace
