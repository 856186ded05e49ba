// The eight themes, their stored names, and the swatch labels that show them.
#include "BlueButtonText.h"
#include "GreenButtonText.h"
#include "RedButtonText.h"
#include "Themeable.h"
#include "TxtBlackButton.h"
#include "TxtBlueButton.h"
#include "TxtGrayButton.h"
#include "TxtGreenButton.h"
#include "YellowButtonText.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>

namespace {

// One expected row: a theme type, the exact name it is stored and looked up under, and the
// gradient's two ends and border that Themeable::of must give for it.
struct ThemeCase {
    ThemeType type;
    const char *name;
    QColor start, end, border;
};

// Eight rows, one per type, and the four Txt rows use one colour for start, end and border. The
// swatch test also walks this table, so a type left out here goes unchecked there too.
const ThemeCase themeCases[] = {
    {ThemeType::Blue, "Blue", {203, 230, 239}, {232, 244, 248}, {0, 122, 255}},
    {ThemeType::Green, "Green", {195, 246, 195}, {229, 251, 229}, {52, 199, 89}},
    {ThemeType::Yellow, "Yellow", {255, 255, 159}, {255, 255, 198}, {255, 204, 0}},
    {ThemeType::Red, "Red", {255, 157, 157}, {255, 216, 216}, {255, 59, 48}},
    {ThemeType::TxtBlue, "TxtBlue", {11, 39, 251}, {11, 39, 251}, {11, 39, 251}},
    {ThemeType::TxtBlack, "TxtBlack", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {ThemeType::TxtGreen, "TxtGreen", {0, 150, 0}, {0, 150, 0}, {0, 150, 0}},
    {ThemeType::TxtGray, "TxtGray", {85, 85, 85}, {85, 85, 85}, {85, 85, 85}},
};

// Stamp and letterhead families joined, so every name in the table can resolve back to its type in
// the round trip below.
const QList<ThemeType> allThemes = Themeable::stampThemes() + Themeable::letterheadThemes();

// The label alone, over nothing.
QImage paintOf(QWidget &widget)
{
    // Sized to its hint before rendering. The swatch test reads pixels at tileRect() positions,
    // which assume this size.
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A transparent fill means any pixel the label leaves unpainted reads alpha 0. The check at
    // (0, 0) relies on this.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares channel by channel and ignores alpha. For example, (203,230,239) against (205,228,239)
// passes at tolerance 2, but a difference of 3 in any one channel fails.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(Themes, EachThemeHasItsColoursAndIsStoredUnderItsTypeName)
{
    for (const ThemeCase &c : themeCases) {
        SCOPED_TRACE(c.name);
        const Themeable theme = Themeable::of(c.type);
        EXPECT_EQ(theme.gradientStart, c.start);
        EXPECT_EQ(theme.gradientEnd, c.end);
        EXPECT_EQ(theme.border, c.border);
        EXPECT_EQ(theme.gradientStart.alpha(), 255);
        EXPECT_EQ(Themeable::name(c.type), c.name);
        // Round trip: the stored name must lead back to the same type when looked up among all
        // eight.
        EXPECT_EQ(Themeable::type(c.name, allThemes), c.type);
    }
}

// Lookup needs the exact name and the asked family. A misspelling, a case change, a trailing
// space, an empty string or a name from the other family all give nullopt.
TEST(Themes, OnlyTheExactNameOfAThemeOfTheAskedFamilyGivesIt)
{
    const struct {
        const char *name;
        QList<ThemeType> among;
        std::optional<ThemeType> expected;
    } cases[] = {
        {"TxtGray", Themeable::letterheadThemes(), ThemeType::TxtGray},
        {"TxtGrey", Themeable::letterheadThemes(), std::nullopt},
        {"txtgray", Themeable::letterheadThemes(), std::nullopt},
        {"TxtGray ", Themeable::letterheadThemes(), std::nullopt},
        {"", Themeable::letterheadThemes(), std::nullopt},
        {"Blue", Themeable::letterheadThemes(), std::nullopt}, // a stamp theme on a letterhead
        {"TxtBlue", Themeable::stampThemes(), std::nullopt},   // a letterhead theme on a stamp
        {"Red", Themeable::stampThemes(), ThemeType::Red},
        {"RED", Themeable::stampThemes(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Themeable::type(c.name, c.among), c.expected);
    }
}

TEST(Themes, TheSharedThemeIsABlueBeforeAnySwatchIsTapped)
{
    // A process of its own, so no swatch tap of another test came first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style re-runs the test binary for just this statement, so its shared theme
    // starts fresh. The exit code carries the comparison's result back to the parent.
    EXPECT_EXIT(std::exit(selectedTheme() == Themeable::blue() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(SwatchLabels, EachLabelIsItsThemesSquareOf20PlusPaddingWithSquareCornersAndAGrayShadow)
{
    // One owned label per swatch class. Each is found by themeType(), not by position, so their
    // order here does not matter.
    std::vector<std::unique_ptr<ThemeSwatchLabel>> labels;
    labels.emplace_back(new BlueButtonText);
    labels.emplace_back(new GreenButtonText);
    labels.emplace_back(new YellowButtonText);
    labels.emplace_back(new RedButtonText);
    labels.emplace_back(new TxtBlueButton);
    labels.emplace_back(new TxtBlackButton);
    labels.emplace_back(new TxtGreenButton);
    labels.emplace_back(new TxtGrayButton);
    for (const ThemeCase &c : themeCases) {
        const auto found =
            std::find_if(labels.begin(), labels.end(), [&](auto &l) { return l->themeType() == c.type; });
        // ASSERT ends the test at the first theme without a label, because dereferencing end()
        // would follow.
        ASSERT_NE(found, labels.end()) << c.name;
        ThemeSwatchLabel &label = **found;
        SCOPED_TRACE(label.objectName().toStdString());
        const QRect tile = label.tileRect();
        // 52 is 20 plus 16 on each side.
        EXPECT_EQ(tile.size(), QSize(52, 52)); // 20 plus 16 on each side
        EXPECT_EQ(label.sizeHint(), label.minimumSizeHint());
        const QImage image = paintOf(label);
        // Square corners: the corner pixels are the gradient's ends.
        EXPECT_TRUE(near(image.pixelColor(tile.topLeft()), c.start))
            << image.pixelColor(tile.topLeft()).name().toStdString();
        // With the top-left corner matching the start, this shows the gradient runs corner to
        // corner and neither corner is rounded off.
        EXPECT_TRUE(near(image.pixelColor(tile.bottomRight()), c.end));
        EXPECT_EQ(image.pixelColor(tile.topLeft()).alpha(), 255);
        // The shadow falls below and to the right, in gray; nothing above-left.
        const QColor under = image.pixelColor(tile.center().x(), tile.bottom() + 2);
        // Two pixels below the tile's bottom edge at mid-width, a shadow must be painted. Red
        // within 8 of green keeps it grey rather than tinted by the theme.
        EXPECT_GT(under.alpha(), 0);
        EXPECT_LT(std::abs(under.red() - under.green()), 8);
        // The image's own top-left stays fully transparent, so nothing spreads above or left of
        // the tile.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}
