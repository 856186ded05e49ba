/*
 * Converts between the three text sizes, their names and their point sizes; unknown names give
 * large and unknown raw values give nothing.
 */
#include "PDFFont.h"

#include <QHashFunctions>

PDFFont::PDFFont(const QString &name) : value(large)
{
    if (name == QLatin1String("Medium"))
        value = medium;
    else if (name == QLatin1String("Small"))
        value = small;
}

std::optional<PDFFont> PDFFont::fromRawValue(int rawValue)
{
    switch (rawValue) {
    case large:
        return PDFFont(large);
    case medium:
        return PDFFont(medium);
    case small:
        return PDFFont(small);
    default:
        return std::nullopt;
    }
}

QString PDFFont::name() const
{
    switch (value) {
    case medium:
        return QStringLiteral("Medium");
    case small:
        return QStringLiteral("Small");
    case large:
        break;
    }
    // Reached for large, and as a fallback should value hold anything else.
    return QStringLiteral("Large");
}
