#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace Tavrix {

// The list's own images for row actions: "trash", "copy", "email", "edit" and
// "more", drawn in code so the framework ships them itself. Each is a square
// of `side` points in one colour on a transparent ground.
class ActionImages {
public:
    static constexpr int side = 30;

    static bool contains(const QString &name);
    // The named image in colour; an unknown name gives an empty (fully
    // transparent) image of the same size.
    static QImage image(const QString &name, const QColor &colour, qreal devicePixelRatio = 2.0);
};

} // namespace Tavrix
