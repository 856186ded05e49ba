/*
 * Runs at most one animation per target object and key. animate() stores the step and completion
 * under a fresh generation number in a shared map. With a real clock it drives step through a
 * QVariantAnimation, and it always schedules the end through MainScheduler. The scheduled end acts
 * only if the map still holds that generation, so an animation replaced in the meantime is
 * ignored. A replaced animation's completion gets false after the new one is stored, and fadeIn()
 * builds on animate() with an opacity effect.
 */
#include "ViewAnimator.h"

#include "MainScheduler.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <map>
#include <set>
#include <utility>

namespace {

struct Running {
    // Unique per animate() call; tells a scheduled end apart from a later animation under the same
    // key.
    quint64 generation = 0;
    std::function<void(double)> step;
    std::function<void(bool)> completion;
    // Guarded, since the driver is a child of the target and may be deleted with it.
    QPointer<QVariantAnimation> driver;
};

using Key = std::pair<const QObject *, QString>;

std::map<Key, Running> &running()
{
    static std::map<Key, Running> r;
    return r;
}

// Starts at 1 and increases on each animate() call.
quint64 nextGeneration = 1;

} // namespace

void ViewAnimator::animate(QObject *target, const QString &key, double seconds, std::function<void(double)> step,
                           std::function<void(bool)> completion)
{
    if (!target)
        return;
    const Key k{target, key};
    auto &map = running();
    Running cut;
    if (auto it = map.find(k); it != map.end()) {
        // Moved out before the erase; its completion is only called at the end of animate().
        cut = std::move(it->second);
        map.erase(it);
        if (cut.driver)
            cut.driver->deleteLater();
    }
    Running r;
    r.generation = nextGeneration++;
    r.step = std::move(step);
    r.completion = std::move(completion);
    // No driver under the test clock, for a zero or negative duration, or without a step; then
    // only the final step(1.0) runs.
    if (!MainScheduler::usingTestClock() && seconds > 0 && r.step) {
        auto *driver = new QVariantAnimation(target);
        driver->setStartValue(0.0);
        driver->setEndValue(1.0);
        // Example: 0.25 seconds gives a 250 ms duration.
        driver->setDuration(static_cast<int>(seconds * 1000));
        // Copied so the connection holds its own step while the map entry is moved or erased.
        auto stepFn = r.step;
        QObject::connect(driver, &QVariantAnimation::valueChanged, driver,
                         [stepFn](const QVariant &v) { stepFn(v.toDouble()); });
        driver->start();
        r.driver = driver;
    }
    const quint64 generation = r.generation;
    map[k] = std::move(r);
    QPointer<QObject> guard = target;
    MainScheduler::after(seconds, target, [guard, k, generation] {
        auto &m = running();
        auto it = m.find(k);
        // Skips the end of a destroyed target, of an animation whose entry is gone, or of one
        // replaced by a newer generation.
        if (!guard || it == m.end() || it->second.generation != generation)
            return;
        // The entry is removed before the callbacks run, so a completion that starts the same key
        // again finds it free and isAnimating() is already false.
        Running done = std::move(it->second);
        m.erase(it);
        if (done.driver)
            done.driver->deleteLater();
        if (done.step)
            done.step(1.0);
        if (done.completion)
            done.completion(true);
    });
    // Forget the target's entries when it goes away first.
    static std::set<const QObject *> watched;
    // destroyed is connected once per target; the set entry is erased on destruction, so a later
    // object at the same address gets connected again.
    if (watched.insert(target).second) {
        QObject::connect(target, &QObject::destroyed, [target] {
            watched.erase(target);
            auto &m = running();
            for (auto it = m.begin(); it != m.end();)
                it = it->first.first == target ? m.erase(it) : std::next(it);
        });
    }
    // Only now, with the new animation in place: a completion that starts
    // the same animation again cuts the new one in turn, and no completion
    // is lost.
    if (cut.completion)
        cut.completion(false);
}

bool ViewAnimator::isAnimating(QObject *target, const QString &key)
{
    // True while an entry exists: from animate() until its end runs, the target is destroyed, or a
    // newer animate() replaces it.
    return running().count({target, key}) > 0;
}

void ViewAnimator::fadeIn(QObject *object, double from, double seconds)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    // An existing opacity effect is reused; any other kind of effect is replaced by a new opacity
    // effect.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    // Set at once, so the widget shows at from before the first step.
    effect->setOpacity(from);
    QPointer<QGraphicsOpacityEffect> guard = effect;
    QPointer<QWidget> w = widget;
    animate(widget, QStringLiteral("opacity"), seconds,
            [guard, from](double t) {
                if (guard)
                    guard->setOpacity(from + (1.0 - from) * t);
            },
            [w, guard](bool finished) {
                // Drop the effect at the end: it would keep the widget in an
                // offscreen buffer. A cut-short fade leaves it to the next one.
                if (finished && w && guard && w->graphicsEffect() == guard)
                    w->setGraphicsEffect(nullptr);
            });
}
