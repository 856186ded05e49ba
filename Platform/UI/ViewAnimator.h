#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Timed animations of a view property. The end is delivered through
// MainScheduler, so tests drive it with the test clock. A new animation of
// the same target and key cuts the running one short: its completion runs at
// once with finished == false.
class ViewAnimator {
public:
    // step(progress 0..1) is called while it runs (only with a real clock)
    // and with 1.0 at the end; completion(finished) runs once.
    static void animate(QObject *target, const QString &key, double seconds, std::function<void(double)> step,
                        std::function<void(bool finished)> completion = {});
    static bool isAnimating(QObject *target, const QString &key);
    // Fades a widget's opacity from `from` to 1 (the usual "appear" touch).
    static void fadeIn(QObject *widget, double from, double seconds);
};
