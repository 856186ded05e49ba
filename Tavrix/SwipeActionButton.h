#pragma once

#include "ContextualAction.h"

#include <QAbstractButton>

namespace Tavrix {

// A revealed row action: its colour, its white image above its white title.
class SwipeActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwipeActionButton(const ContextualAction &action, QWidget *parent = nullptr);

    // The width the button takes when the row's actions are fully open.
    int naturalWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QImage m_image;
};

} // namespace Tavrix
