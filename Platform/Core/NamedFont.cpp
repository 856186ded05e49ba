/*
 * Turns a PostScript font name into a QFont. The part before the first dash is the family, and the
 * part after it picks weight and slant from a fixed table. The family is tried spaced and then as
 * written; Helvetica and Arial names then fall back to sans-serif look-alikes, and every name ends
 * with DejaVu Sans.
 */
#include "NamedFont.h"

#include <QStringList>

#include <cmath>

namespace {

struct Style {
    const char *suffix;
    QFont::Weight weight;
    bool italic;
};

// Weight and slant words of PostScript names, longest first.
constexpr Style styles[] = {
    {"BoldItalic", QFont::Bold, true}, {"MediumItalic", QFont::Medium, true}, {"LightItalic", QFont::Light, true},
    {"UltraLight", QFont::ExtraLight, false}, {"Medium", QFont::Medium, false}, {"Italic", QFont::Normal, true},
    {"Light", QFont::Light, false}, {"Thin", QFont::Thin, false}, {"Bold", QFont::Bold, false},
};

// A space goes in only where an upper-case letter follows a lower-case one, so a run of capitals
// stays one word and an empty family stays empty.
QString spacedFamily(const QString &family)
{
    // "HelveticaNeue" -> "Helvetica Neue"
    QString out;
    for (qsizetype i = 0; i < family.size(); ++i) {
        const QChar c = family.at(i);
        if (i > 0 && c.isUpper() && family.at(i - 1).isLower())
            out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

} // namespace

QFont NamedFont::font(const QString &postScriptName, double pixelSize)
{
    const qsizetype dash = postScriptName.indexOf(QLatin1Char('-'));
    const QString family = dash < 0 ? postScriptName : postScriptName.left(dash);
    const QString styleName = dash < 0 ? QString() : postScriptName.mid(dash + 1);
    QFont font;
    QStringList families{spacedFamily(family), family};
    if (family.startsWith(QLatin1String("Helvetica")) || family.startsWith(QLatin1String("Arial")))
        families << QStringLiteral("Helvetica") << QStringLiteral("Nimbus Sans") << QStringLiteral("Liberation Sans")
                 << QStringLiteral("Arial");
    families << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    // Rounded to whole pixels and never below 1: 0.4 gives 1, and 13.5 gives 14.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    for (const Style &style : styles) {
        // The match is exact and case-sensitive. A style not in the table, or a name with no dash,
        // keeps QFont's default weight and no italic.
        if (styleName == QLatin1String(style.suffix)) {
            font.setWeight(style.weight);
            font.setItalic(style.italic);
            break;
        }
    }
    return font;
}
