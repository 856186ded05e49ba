#pragma once

#include "Themeable.h"

#include <QWidget>

// The label of a theme swatch button: a small square tile filled with the
// theme's gradient from the top-leading to the bottom-trailing corner, with a
// soft grey shadow to the lower right. It shows no text, so its size is the
// same in every language.
class ThemeSwatchLabel : public QWidget {
    Q_OBJECT
public:
    // The tile: 20 wide plus the default padding (16) on each side, as tall
    // as an empty line of body text plus the same padding.
    QRect tileRect() const;
    const Themeable &theme() const { return m_theme; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    ThemeSwatchLabel(const Themeable &theme, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    Themeable m_theme;
};
