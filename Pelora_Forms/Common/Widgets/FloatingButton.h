#pragma once

#include <QAbstractButton>

#include <functional>

class ViewController;

// The round floating "+" of the list screens; without its image it shows
// its title instead. A tap shrinks it briefly, then runs
// buttonPressedAction: exactly once per tap, also when a later tap cuts the
// animation short.
class FloatingButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FloatingButton(QWidget *parent = nullptr);

    std::function<void()> buttonPressedAction;

    void applyLook();
    void animateOnTap();
    void removeFromSuperview();
    // Adds the button to screen at its usual place: 70 x 70, 15 from the
    // trailing edge and the bottom offset from the window's bottom (the
    // bars' share taken off), kept there as the screen resizes.
    void pinTo(ViewController *screen);
    double currentScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};
