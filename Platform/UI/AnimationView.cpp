/*
 * Loads a named Lottie JSON file from the bundle folder, checks its top-level shape, and only then
 * hands it to rlottie. play() starts two clocks: a QTimer that repaints the frame worked out from
 * elapsed wall time, and a MainScheduler callback that delivers the end of the play. A generation
 * counter ties each scheduled end to the play that asked for it, so an end that arrives after
 * stop() or after a newer play() does nothing. paintEvent renders only when the frame or the pixel
 * size has changed, and otherwise reuses the cached image.
 */
#include "AnimationView.h"

#include "MainScheduler.h"

#include <rlottie.h>

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QString &bundleFolderStorage()
{
    // One folder for the whole process, shared by every view; left empty it means the bundle
    // default.
    static QString folder;
    return folder;
}

// The members every Lottie file has; rlottie is not meant for arbitrary
// input, so anything else is turned away before it sees it.
bool looksLikeLottie(const QByteArray &data, QString *why)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = error.errorString();
        return false;
    }
    if (!document.isObject()) {
        *why = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // Each of the five keys must hold a JSON number, so a frame rate written as the string "30" is
    // turned away here.
    for (const char *key : {"fr", "ip", "op", "w", "h"}) {
        if (!root.value(QLatin1String(key)).isDouble()) {
            *why = QStringLiteral("\"%1\" is missing or not a number").arg(QLatin1String(key));
            return false;
        }
    }
    if (!root.value(QLatin1String("layers")).isArray()) {
        *why = QStringLiteral("\"layers\" is missing or not an array");
        return false;
    }
    if (root.value(QLatin1String("fr")).toDouble() <= 0 || root.value(QLatin1String("w")).toDouble() <= 0 ||
        root.value(QLatin1String("h")).toDouble() <= 0) {
        *why = QStringLiteral("frame rate or size is not positive");
        return false;
    }
    // Without a frame there is nothing to draw and no end to wait for.
    if (root.value(QLatin1String("op")).toDouble() <= root.value(QLatin1String("ip")).toDouble()) {
        *why = QStringLiteral("it has no frames (\"op\" is not after \"ip\")");
        return false;
    }
    return true;
}

} // namespace

AnimationView::AnimationView(const QString &name, QWidget *parent)
    : QWidget(parent), m_name(name), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("animationView"));
    connect(m_timer, &QTimer::timeout, this, &AnimationView::tick);
    load();
}

AnimationView::~AnimationView() = default;

void AnimationView::setBundleFolder(const QString &folder)
{
    bundleFolderStorage() = folder;
}

QString AnimationView::bundleFolder()
{
    const QString &folder = bundleFolderStorage();
    return folder.isEmpty() ? QStringLiteral(":/animations") : folder;
}

void AnimationView::load()
{
    // For example, the name "spinner" with no folder set gives ":/animations/spinner.json".
    const QString path = bundleFolder() + QLatin1Char('/') + m_name + QStringLiteral(".json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Animation" << m_name << "can't be opened at" << path << ":" << file.errorString();
        return;
    }
    const QByteArray data = file.readAll();
    QString why;
    if (!looksLikeLottie(data, &why)) {
        qWarning() << "Animation" << m_name << "at" << path << "is not a Lottie animation:" << why;
        return;
    }
    // The path is the key of rlottie's own model cache, shared by every view.
    m_animation = rlottie::Animation::loadFromData(data.toStdString(), path.toStdString());
    // Any of the three failures leaves m_animation null, so isLoaded() is false and duration() and
    // frameCount() return 0.
    if (!m_animation)
        qWarning() << "Animation" << m_name << "at" << path << "can't be read by the player";
}

double AnimationView::duration() const
{
    return m_animation ? m_animation->duration() : 0.0;
}

QSize AnimationView::animationSize() const
{
    if (!m_animation)
        return {};
    size_t w = 0;
    size_t h = 0;
    m_animation->size(w, h);
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

int AnimationView::frameCount() const
{
    return m_animation ? static_cast<int>(m_animation->totalFrame()) : 0;
}

void AnimationView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    // -1 never matches a real frame, so the next paint renders again in the new mode.
    m_cachedFrame = -1;
    update();
}

void AnimationView::setPlayCount(int count)
{
    // Counts below 1 become 1, so one play always runs the animation at least once.
    m_playCount = std::max(1, count);
}

void AnimationView::setAnimationSpeed(double speed)
{
    // Zero, negative, NaN and infinite speeds are ignored, because play() divides by the speed.
    if (speed > 0 && std::isfinite(speed))
        m_speed = speed;
}

void AnimationView::play(std::function<void(bool)> completion)
{
    // A running play ends first with completion(false), before the new play takes over
    // m_completion.
    if (m_playing)
        finish(false);
    m_playing = true;
    m_completion = std::move(completion);
    m_frame = 0;
    const quint64 generation = ++m_playGeneration;
    // For example, a 2 s animation with play count 3 at speed 2 ends after 2 * 3 / 2 = 3 s.
    const double seconds = duration() * m_playCount / m_speed;
    m_clock.start();
    // No timer runs under the test clock, so the frame stays at 0 until finish() jumps to the last
    // one. At 30 fps and speed 1 the interval is 33 ms; very high rates are held at 1 ms.
    if (m_animation && m_animation->frameRate() > 0 && !MainScheduler::usingTestClock())
        m_timer->start(std::max(1, static_cast<int>(1000.0 / (m_animation->frameRate() * m_speed))));
    update();
    QPointer<AnimationView> self = this;
    // Never at once: the caller finishes its own set-up before the end arrives.
    MainScheduler::after(seconds, this, [self, generation] {
        // A stop() followed by a new play() raises the generation, so this old callback leaves the
        // new play alone.
        if (self && self->m_playing && self->m_playGeneration == generation)
            self->finish(true);
    });
}

void AnimationView::stop()
{
    if (m_playing)
        finish(false);
}

void AnimationView::tick()
{
    const int frames = frameCount();
    if (!m_playing || frames <= 0)
        return;
    // For example, 1500 ms at speed 1 and 30 fps gives 45 elapsed frames.
    const double elapsedFrames = m_clock.elapsed() / 1000.0 * m_speed * m_animation->frameRate();
    // The elapsed count is capped at the last frame of the last play, then wrapped into one play.
    // With 30 frames and count 2, 45 gives 15, and 70 is capped to 59, which gives 29.
    const int frame = std::min(static_cast<int>(elapsedFrames), frames * m_playCount - 1) % frames;
    if (frame != m_frame) {
        m_frame = frame;
        update();
    }
}

void AnimationView::finish(bool finished)
{
    m_playing = false;
    m_timer->stop();
    // Only a natural end jumps to the last frame; stop() leaves the picture where it was.
    if (finished && frameCount() > 0) {
        m_frame = frameCount() - 1;
        update();
    }
    // The completion is moved out and cleared before it runs, so a completion that calls play()
    // keeps the new completion it installs.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(finished);
}

QRect AnimationView::contentRect() const
{
    const QSize natural = animationSize();
    // With no natural size, or in ScaleToFill, the picture stretches over the whole widget.
    if (natural.isEmpty() || m_contentMode == ContentMode::ScaleToFill)
        return rect();
    // For example, a 100x100 animation in a 200x100 widget fits to 100x100 at (50, 0).
    const QSize fitted = natural.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QImage AnimationView::renderFrame(int frame, const QSize &size) const
{
    if (!m_animation || size.isEmpty() || frameCount() <= 0)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // rlottie writes straight into the image's buffer, using bytesPerLine as the row stride.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), static_cast<size_t>(image.width()),
                             static_cast<size_t>(image.height()), static_cast<size_t>(image.bytesPerLine()));
    // The rectangle is already fitted; the player only fills it.
    m_animation->renderSync(static_cast<size_t>(std::clamp(frame, 0, frameCount() - 1)), surface, false);
    return image;
}

void AnimationView::paintEvent(QPaintEvent *)
{
    if (!m_animation)
        return;
    const QRect target = contentRect();
    const qreal ratio = devicePixelRatioF();
    // For example, a 100x50 target at ratio 2 renders 200x100 device pixels.
    const QSize pixels(qRound(target.width() * ratio), qRound(target.height() * ratio));
    if (m_cachedFrame != m_frame || m_cached.size() != pixels) {
        m_cached = renderFrame(m_frame, pixels);
        // With the ratio set, drawImage paints the image at the target's logical size.
        m_cached.setDevicePixelRatio(ratio);
        m_cachedFrame = m_frame;
    }
    QPainter painter(this);
    painter.drawImage(target.topLeft(), m_cached);
}
