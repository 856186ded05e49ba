#pragma once

#include "ViewController.h"

#include <functional>

class AnimationView;

// Plays the "form" animation once on the app colour, then hands over
// through animationFinished (once, when the play has ended; never when it
// was interrupted).
class SplashViewController : public ViewController {
    Q_OBJECT
public:
    explicit SplashViewController(QWidget *parent = nullptr);

    std::function<void()> animationFinished;
    AnimationView *animationView() const { return m_animationView; }

    void viewDidLoad() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AnimationView *m_animationView = nullptr;
};
