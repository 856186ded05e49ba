#pragma once

#include "TextBlockView.h"

// The stamp drawing: the action text (20 bold), who stamps (15 medium), the
// designation and the company (15 light), each line centred, in black on a
// card shading from the theme's start to its end colour (top-leading to
// bottom-trailing) with a gray shadow 1 point right and 3 down and a
// hairline border in the theme's border colour. What every stamped PDF shows.
class StampUI : public TextBlockView {
    Q_OBJECT
public:
    StampUI(CurrentValueSubject<Themeable> &theme, CurrentValueSubject<QString> &stampName,
            CurrentValueSubject<QString> &stampBy, CurrentValueSubject<QString> &designation,
            CurrentValueSubject<QString> &company, QWidget *parent = nullptr);

protected:
    QFont lineFont(int line) const override;
    // Black, set here so the stored picture never depends on the desktop.
    QColor textColor() const override;
    void paintCard(QPainter &painter, const QRect &card) const override;
};
