#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The text-size choice kept as the setting "PDFFontSize"; the raw value is a
// point size.
class PDFFont {
public:
    enum Case { large = 18, medium = 15, small = 12 };

    constexpr PDFFont(Case c = large) : value(c) {}
    // "Large", "Medium", "Small" (exact case); anything else is large.
    explicit PDFFont(const QString &name);
    static std::optional<PDFFont> fromRawValue(int rawValue);

    constexpr int rawValue() const { return value; }
    constexpr Case kind() const { return value; }
    QString name() const;

    friend constexpr bool operator==(PDFFont a, PDFFont b) { return a.value == b.value; }

private:
    Case value;
};

inline size_t qHash(PDFFont font, size_t seed = 0)
{
    return qHash(font.rawValue(), seed);
}
