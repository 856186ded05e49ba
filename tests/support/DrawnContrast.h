#pragma once

// The contrast of text as it is drawn, read from a shot of the window, by
// the WCAG formula of relative luminance.
#include <QImage>
#include <QMap>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cmath>

inline double relativeLuminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text drawn in area: its background is the colour most of the area
// has, its text the pixel that stands out most from it; 0 for an area
// outside the shot.
inline double drawnContrast(const QImage &shot, const QRect &area)
{
    QMap<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    if (counts.isEmpty())
        return 0;
    QRgb background = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(it.key(), background));
    return best;
}
