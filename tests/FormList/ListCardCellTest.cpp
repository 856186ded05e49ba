// The form card: its texts, its one progress bar and what the bar shows.
#include "Color.h"
#include "ElidedLabel.h"
#include "ListCardCell.h"
#include "PeloraProgressBar.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

namespace {

Tavrix::ListUIModelPtr formRow(std::optional<QString> formName, std::optional<double> progress,
                               const QString &id = QStringLiteral("Visit_05Mar2024_142233"))
{
    return std::make_shared<Tavrix::ListUIModel>(id, QString(), std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::move(formName), progress);
}

// A card at a list's width, laid out, and the picture of its bar.
struct ShownCard {
    ShownCard()
    {
        card.resize(390, card.sizeHint().height());
        card.show();
        settleUi();
    }
    QImage bar()
    {
        settleUi();
        PeloraProgressBar *shown = card.hostingController;
        return shown ? shown->grab().toImage() : QImage();
    }
    ListCardCell card;
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

TEST(ListCardCell, ShowsTheFormNameOrElseItsId)
{
    ShownCard shown;
    ListCardCell &card = shown.card;
    card.configure(formRow(QStringLiteral("Site visit"), 0.5));
    EXPECT_EQ(card.titleLabel->text(), "Site visit");
    EXPECT_EQ(card.messageLabel->text(), "");
    EXPECT_DOUBLE_EQ(card.progress(), 0.5);

    card.configure(formRow(std::nullopt, std::nullopt, QStringLiteral("F_1")));
    EXPECT_EQ(card.titleLabel->text(), "F_1");
    EXPECT_DOUBLE_EQ(card.progress(), 0.0);

    // No row: nothing changes.
    card.configure(nullptr);
    EXPECT_EQ(card.titleLabel->text(), "F_1");
}

TEST(ListCardCell, AReusedCardHoldsExactlyOneBar)
{
    ShownCard shown;
    for (int i = 0; i < 10; ++i)
        shown.card.configure(formRow(QStringLiteral("Form %1").arg(i), i / 10.0));
    settleUi();
    const QList<PeloraProgressBar *> bars = shown.card.findChildren<PeloraProgressBar *>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_DOUBLE_EQ(bars[0]->progress(), 0.9);
    // On the card, 15 from its leading edge and 45 from its trailing one.
    EXPECT_EQ(bars[0]->x(), ListCardCell::barLeading);
    EXPECT_EQ(bars[0]->width(), shown.card.containerView->width() - ListCardCell::barLeading -
                                    ListCardCell::barTrailing);
    EXPECT_EQ(bars[0]->geometry().bottom() + 1, shown.card.containerView->height() - ListCardCell::barBottom);
}

TEST(ListCardCell, TheBarShowsTheFilledShareOfTheGradient)
{
    ShownCard shown;
    const QColor mist = Color::paletteMist();
    const auto pixel = [](const QImage &image, double at) {
        return image.pixelColor(std::clamp(static_cast<int>(at * image.width()), 0, image.width() - 1),
                                image.height() / 2);
    };

    // Nothing filled, or no progress at all: covered from end to end.
    for (const std::optional<double> progress : {std::optional<double>(0.0), std::optional<double>()}) {
        shown.card.configure(formRow(QStringLiteral("A"), progress));
        const QImage empty = shown.bar();
        ASSERT_FALSE(empty.isNull());
        EXPECT_TRUE(near(pixel(empty, 0.0), mist));
        EXPECT_TRUE(near(pixel(empty, 0.99), mist));
    }

    // Half filled: red at the start, the mist from the middle on.
    shown.card.configure(formRow(QStringLiteral("A"), 0.5));
    const QImage half = shown.bar();
    EXPECT_TRUE(near(pixel(half, 0.0), QColor(255, 59, 48))) << pixel(half, 0.0).name().toStdString();
    EXPECT_FALSE(near(pixel(half, 0.3), mist));
    EXPECT_TRUE(near(pixel(half, 0.6), mist));

    // Complete: the whole gradient, ending in the palette's dark green.
    shown.card.configure(formRow(QStringLiteral("A"), 1.0));
    const QImage full = shown.bar();
    EXPECT_TRUE(near(pixel(full, 0.999), Color::paletteGreen())) << pixel(full, 0.999).name().toStdString();
    EXPECT_FALSE(near(pixel(full, 0.9), mist));
}
