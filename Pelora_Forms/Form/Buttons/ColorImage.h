#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <optional>

// A picture filled with one colour: the buttons' backgrounds are made of it.
class ColorImage {
public:
    ColorImage() = delete;

    // size in points, drawn at the primary screen's pixel ratio; nothing for
    // an empty or invalid size.
    static std::optional<QImage> make(const QColor &color, const QSizeF &size = QSizeF(1, 1));
};
