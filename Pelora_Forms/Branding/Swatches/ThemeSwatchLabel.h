#pragma once

#include "Themeable.h"

#include <QWidget>

// The label of a theme swatch button: a 20-point square plus the default
// padding (16) on each side, filled with the theme's gradient from the
// top-leading to the bottom-trailing corner, square corners, and a gray
// shadow 1 point right and 3 points down. It shows no text, so its size is
// the same in every language. The theme is made afresh at each paint.
class ThemeSwatchLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentSide = 20;
    static constexpr int padding = 16;

    // Where the square lies in the label (the rest is room for the shadow).
    QRect tileRect() const;
    ThemeType themeType() const { return m_type; }
    Themeable theme() const { return Themeable::of(m_type); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    ThemeSwatchLabel(ThemeType type, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeType m_type;
};
