#pragma once

#include <QAbstractButton>

#include <functional>

// The round floating "+" of the list screens. A tap shrinks it briefly, then
// runs buttonPressedAction: exactly once per tap, also when a later tap cuts
// the animation short.
class FloatingButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FloatingButton(QWidget *parent = nullptr);

    std::function<void()> buttonPressedAction;

    void applyLook();
    void animateOnTap();
    void removeFromSuperview();
    double currentScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};
