#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>

class QPainter;

// The look the text inputs share: a white box with corner radius 5, a 0.25
// light grey border and a soft shadow of opacity 0.4 offset (3, 3). A widget
// cannot paint outside itself, so the box keeps shadowRoom at its right and
// bottom edges for the shadow.
class PeloraInputBox {
public:
    PeloraInputBox() = delete;

    static constexpr int shadowRoom = 3;
    static constexpr double cornerRadius = 5.0;
    static constexpr double borderWidth = 0.25;

    static QColor borderColor();      // light grey
    static QColor placeholderColor(); // light grey: the placeholder of the multi-line inputs
    static QColor textColor();        // black

    // Paints the shadow, the white fill and the border into rect.
    static void paint(QPainter &painter, const QRect &rect);
    // The margins that keep content off the shadow.
    static QMargins shadowMargins() { return QMargins(0, 0, shadowRoom, shadowRoom); }
};
