#pragma once

#include "StackView.h"

#include <QRect>

// The horizontal line inside a PeloraHStackView: white with rounded, thinly
// bordered corners; its arranged subviews sit inside margins of 5 at the top
// and 10 at the sides, 5 apart.
class PeloraHStack : public StackView {
    Q_OBJECT
public:
    explicit PeloraHStack(const QRect &frame = QRect(), QWidget *parent = nullptr);

    static constexpr double cornerRadius = 5.0;
    static constexpr double borderWidth = 0.25;
    static QColor borderColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};
