/*
 * Checks the landing view model's subject: subscribing delivers the current empty value at once,
 * and loadHighlights then sends exactly one model with the title and three highlights in fixed
 * order, each with a described text of its own.
 */
#include "LandingViewModel.h"

#include <gtest/gtest.h>

TEST(LandingViewModel, StartsEmptyThenSendsTheTitleAndThreeLocalisedHighlights)
{
    LandingViewModel viewModel;
    QList<std::optional<LandingModel>> received;
    Cancellable subscription = viewModel.currentValueSubject.sink(
        [&](const std::optional<LandingModel> &model) { received.append(model); });
    ASSERT_EQ(received.size(), 1);
    EXPECT_FALSE(received[0].has_value());

    viewModel.loadHighlights();
    ASSERT_EQ(received.size(), 2);
    ASSERT_TRUE(received[1].has_value());
    const LandingModel &model = *received[1];
    EXPECT_EQ(model.title, QString("What's in there?"));
    ASSERT_TRUE(model.hightLightItems.has_value());
    const QStringList titles = {"Build your form", "Powerful features", "Create PDF and Collaborate"};
    ASSERT_EQ(model.hightLightItems->size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        const HighlightItemModel &item = model.hightLightItems->at(i);
        EXPECT_EQ(item.title, titles[i]);
        // The "... desc" keys have English texts of their own.
        ASSERT_TRUE(item.value.has_value());
        // A value equal to the title plus " desc" would be the key showing through in place of its
        // English text.
        EXPECT_NE(*item.value, titles[i] + " desc");
        EXPECT_FALSE(item.value->isEmpty());
    }
}
