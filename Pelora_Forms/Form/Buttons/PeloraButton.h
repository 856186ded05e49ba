#pragma once

#include "FilledButton.h"

// The button of every form: a tap shrinks it to 0.9 for 0.15 s, then runs
// buttonPressedAction (also when that shrink is cut short) and returns to
// full size over 0.3 s.
class PeloraButton : public FilledButton {
    Q_OBJECT
public:
    explicit PeloraButton(QWidget *parent = nullptr);
    explicit PeloraButton(const QString &titleText, const QRect &frame = QRect(), QWidget *parent = nullptr);

    void animateOnTap() override;

protected:
    QFont titleFont() const override;
};
