/*
 * Builds colour themes fresh on each call and maps each ThemeType to its theme and its stored
 * name. type reverses name by searching a given list, so a name resolves only among the kinds the
 * caller allows.
 */
#include "Themeable.h"

#include "Color.h"
#include "Constants.h"

namespace {

Themeable solid(const QColor &colour)
{
    // All three colours are equal, so a gradient drawn from this theme is flat.
    return {colour, colour, colour};
}

} // namespace

Themeable Themeable::blue()
{
    // Stamp themes pair two palette shades for the gradient with a stronger border colour.
    return {Color::paletteSky(), Color::paletteMist(), Color::blue()};
}

Themeable Themeable::green()
{
    return {Color::paletteMint(), Color::paletteMintLight(), Color::green()};
}

Themeable Themeable::yellow()
{
    return {Color::paletteLemon(), Color::paletteLemonLight(), Color::yellow()};
}

Themeable Themeable::red()
{
    return {Color::paletteRose(), Color::paletteRoseLight(), Color::red()};
}

Themeable Themeable::txtBlue()
{
    return solid(Color::fromRGB(11, 39, 251));
}

Themeable Themeable::txtBlack()
{
    return solid(Color::black());
}

Themeable Themeable::txtGreen()
{
    return solid(Color::fromRGB(0, 150, 0));
}

Themeable Themeable::txtGray()
{
    return solid(Color::darkGray());
}

Themeable Themeable::of(ThemeType type)
{
    switch (type) {
    case ThemeType::Blue:
        return blue();
    case ThemeType::Green:
        return green();
    case ThemeType::Yellow:
        return yellow();
    case ThemeType::Red:
        return red();
    case ThemeType::TxtBlue:
        return txtBlue();
    case ThemeType::TxtBlack:
        return txtBlack();
    case ThemeType::TxtGreen:
        return txtGreen();
    case ThemeType::TxtGray:
        return txtGray();
    }
    // Reached only for a value outside the enum, which falls back to Blue.
    return blue();
}

QString Themeable::name(ThemeType type)
{
    switch (type) {
    case ThemeType::Blue:
        return Constants::Theme::blue();
    case ThemeType::Green:
        return Constants::Theme::green();
    case ThemeType::Yellow:
        return Constants::Theme::yellow();
    case ThemeType::Red:
        return Constants::Theme::red();
    case ThemeType::TxtBlue:
        return Constants::Theme::txtBlue();
    case ThemeType::TxtBlack:
        return Constants::Theme::txtBlack();
    case ThemeType::TxtGreen:
        return Constants::Theme::txtGreen();
    case ThemeType::TxtGray:
        return Constants::Theme::txtGray();
    }
    // A value outside the enum gets an empty name.
    return QString();
}

std::optional<ThemeType> Themeable::type(const QString &name, const QList<ThemeType> &among)
{
    for (ThemeType candidate : among) {
        // A linear search in list order. Because only among is searched, "Blue" resolves against
        // stampThemes but gives none against letterheadThemes.
        if (Themeable::name(candidate) == name)
            return candidate;
    }
    return std::nullopt;
}

QList<ThemeType> Themeable::stampThemes()
{
    return {ThemeType::Blue, ThemeType::Green, ThemeType::Yellow, ThemeType::Red};
}

QList<ThemeType> Themeable::letterheadThemes()
{
    return {ThemeType::TxtBlue, ThemeType::TxtBlack, ThemeType::TxtGreen, ThemeType::TxtGray};
}

Themeable &selectedTheme()
{
    // A function-local static, made on the first call and then shared by every caller that changes
    // it through the reference.
    static Themeable theme = Themeable::blue();
    return theme;
}
