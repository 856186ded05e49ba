#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;
namespace rlottie {
class Animation;
}

// Plays a vector (Lottie JSON) animation of the app bundle,
// ":/animations/<name>.json". Frames are drawn on a timer while it plays;
// the end of a play is delivered through MainScheduler, so tests reach it
// with the test clock and never wait for frames.
//
// An animation that can't be loaded (missing or unreadable file) plays as if
// it had no frames: play() reports it finished on the next turn of the main
// loop, so whoever waits for the end is never left waiting.
class AnimationView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit };

    explicit AnimationView(const QString &name, QWidget *parent = nullptr);
    ~AnimationView() override;

    QString animationName() const { return m_name; }
    bool isLoaded() const { return m_animation != nullptr; }
    // One play at speed 1, in seconds; 0 when not loaded.
    double duration() const;
    QSize animationSize() const;
    int frameCount() const;

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    // How many times one play() runs the animation; 1 plays it once.
    int playCount() const { return m_playCount; }
    void setPlayCount(int count);
    double animationSpeed() const { return m_speed; }
    void setAnimationSpeed(double speed);

    // Plays from the first frame; completion(true) when the last play has
    // ended, completion(false) when stopped or replaced by a new play first.
    void play(std::function<void(bool finished)> completion = {});
    void stop();
    bool isAnimationPlaying() const { return m_playing; }
    int currentFrame() const { return m_frame; }

    // Where named animations are looked up: ":/animations" unless a test
    // points it elsewhere (an empty folder restores the bundle).
    static void setBundleFolder(const QString &folder);
    static QString bundleFolder();

    // The picture of the current frame as painted, for checks and snapshots.
    QImage renderFrame(int frame, const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void tick();
    void finish(bool finished);
    QRect contentRect() const;

    QString m_name;
    std::unique_ptr<rlottie::Animation> m_animation;
    ContentMode m_contentMode = ContentMode::AspectFit;
    int m_playCount = 1;
    double m_speed = 1.0;
    bool m_playing = false;
    int m_frame = 0;
    quint64 m_playGeneration = 0;
    QElapsedTimer m_clock;
    QTimer *m_timer;
    std::function<void(bool)> m_completion;
    mutable QImage m_cached;
    mutable int m_cachedFrame = -1;
};
