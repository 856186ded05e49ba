#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The eight colour themes. Blue, Green, Yellow and Red colour stamps; the
// four Txt themes colour the letterhead's text.
enum class ThemeType { Blue, Green, Yellow, Red, TxtBlue, TxtBlack, TxtGreen, TxtGray };

// A colour theme of stamps and letterheads: a gradient and a border colour.
// A value: changing a copy changes nothing else, and each theme is made fresh
// where it is read. A letterhead theme is one colour three times (its text
// colour), so it shows no gradient.
struct Themeable {
    QColor gradientStart;
    QColor gradientEnd;
    QColor border;

    static Themeable blue();
    static Themeable green();
    static Themeable yellow();
    static Themeable red();
    static Themeable txtBlue();
    static Themeable txtBlack();
    static Themeable txtGreen();
    static Themeable txtGray();
    static Themeable of(ThemeType type);

    // The name a theme is stored under: its type's name, "Blue" … "TxtGray".
    static QString name(ThemeType type);
    // The type stored under the name among the given ones: the exact,
    // case-sensitive name; none for any other text.
    static std::optional<ThemeType> type(const QString &name, const QList<ThemeType> &among);
    // The themes of stamps and of the letterhead, in the order their swatches show.
    static QList<ThemeType> stampThemes();
    static QList<ThemeType> letterheadThemes();

    bool operator==(const Themeable &) const = default;
};

// The theme the last swatch tap chose, on the letterhead screen or the stamp
// editor: a Blue until the first tap, never stored. Main thread only.
Themeable &selectedTheme();
