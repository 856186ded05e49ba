#include "TemplateRowPlaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Places = QList<std::optional<double>>;
const std::optional<double> stays;

// The places rows get in a new order, from their places now: only the rows
// out of the longest rising run move, each between its new neighbours.
TEST(TemplateRowPlaces, OnlyRowsOutOfTheLongestRisingRunMoveAndLandBetweenTheirNeighbours)
{
    const struct {
        const char *what;
        Places now;
        Places after;
    } cases[] = {
        {"unchanged", {1024, 2048, 3072}, {stays, stays, stays}},
        {"last to the front", {3072, 1024, 2048}, {0, stays, stays}},
        {"first to the end", {2048, 3072, 1024}, {stays, stays, 4096}},
        {"one down the middle", {1024, 3072, 2048, 4096}, {stays, 1536, stays, stays}},
        {"two new rows between",
         {1024, std::nullopt, std::nullopt, 2048},
         {stays, 1365.3333333333333, 1706.6666666666667, stays}},
        {"none placed yet", {std::nullopt, std::nullopt}, {1024, 2048}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Places got = TemplateRowPlaces::reorder(c.now);
        ASSERT_EQ(got.size(), c.after.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            if (!c.after.at(i))
                EXPECT_FALSE(got.at(i)) << i;
            else
                EXPECT_DOUBLE_EQ(got.at(i).value_or(-1), *c.after.at(i)) << i;
        }
    }
}

TEST(TemplateRowPlaces, WithoutRoomBetweenNeighboursEveryRowIsNumberedAfresh)
{
    // The row at 5 goes between 1 and the very next number: no room.
    const Places got = TemplateRowPlaces::reorder({1.0, 5.0, std::nextafter(1.0, 2.0)});
    EXPECT_EQ(got, (Places{1024, 2048, 3072}));
}

} // namespace
