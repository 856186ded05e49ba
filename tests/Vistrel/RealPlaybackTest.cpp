// The one place tests wait for real time: a real video file played by the
// real player, within a few seconds.
#include "MediaPreloadManager.h"
#include "MediaVideoPlayer.h"
#include "VideoPlayerView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>

namespace {

QUrl fixtureVideo()
{
    return QUrl::fromLocalFile(
        QDir(QStringLiteral(PELORA_FIXTURES_DIR)).filePath(QStringLiteral("video/help-clip.webm")));
}

// Lets the player work until done() or the time is up.
bool waitFor(const std::function<bool()> &done, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The shared manager is the real one for the test's length.
struct RealPreloader {
    Vistrel::MediaPreloadManager manager;
    RealPreloader() { Vistrel::VideoPreloadManager::setShared(&manager); }
    ~RealPreloader() { Vistrel::VideoPreloadManager::setShared(nullptr); }
};

struct FrameCounter {
    int frames = 0;
    QSize size;
    explicit FrameCounter(QVideoSink *sink)
    {
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame &frame) {
            if (!frame.isValid())
                return;
            ++frames;
            size = frame.size();
        });
    }
};

// A busy machine may drop late frames, so playing is judged by the first
// frame arriving and the player's clock moving on.
bool playsFrames(const Vistrel::VideoPlayerView &view, const FrameCounter &counter)
{
    const auto *player = dynamic_cast<const Vistrel::MediaVideoPlayer *>(view.player());
    if (!player)
        return false;
    const QMediaPlayer *media = player->mediaPlayer();
    if (waitFor([&] { return counter.frames >= 1 && media->position() >= 500; }))
        return true;
    // What the pipeline was doing, for a failure seen only on a loaded machine.
    qWarning() << "status" << media->mediaStatus() << "state" << media->playbackState() << "position"
               << media->position() << "duration" << media->duration();
    return false;
}

} // namespace

TEST(RealPlayback, TheFramesOfAVideoFileReachThePlayerViewsSink)
{
    RealPreloader preloader;
    Vistrel::VideoPlayerView view;
    FrameCounter counter(view.videoSink());
    view.play(fixtureVideo());
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(view.url(), fixtureVideo());
    ASSERT_TRUE(playsFrames(view, counter)) << "frames seen: " << counter.frames;
    EXPECT_EQ(counter.size, QSize(64, 48));

    view.pause(Vistrel::PauseReason::Hidden);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.pauseReason(), Vistrel::PauseReason::Hidden);
}

TEST(RealPlayback, APreloadedVideoIsHandedToThePlayerThatShowsIt)
{
    RealPreloader preloader;
    preloader.manager.preload({fixtureVideo()});
    EXPECT_EQ(preloader.manager.cachedURLs(), QList<QUrl>({fixtureVideo()}));
    Vistrel::VideoPlayerView view;
    FrameCounter counter(view.videoSink());
    view.play(fixtureVideo());
    EXPECT_TRUE(preloader.manager.cachedURLs().isEmpty());
    EXPECT_TRUE(playsFrames(view, counter)) << "frames seen: " << counter.frames;
}

TEST(RealPlayback, VideosThatCannotBeLoadedPlayNothingAndLeaveTheCache)
{
    RealPreloader preloader;
    const QUrl missing = QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("no-such-help-video.mp4")));
    // Nothing listens on the discard port of this machine.
    const QUrl refused(QStringLiteral("http://127.0.0.1:9/help.mp4"));
    preloader.manager.preload({missing, refused});
    EXPECT_EQ(preloader.manager.cachedURLs().size(), 2);
    EXPECT_TRUE(waitFor([&] { return preloader.manager.cachedURLs().isEmpty(); }));

    Vistrel::VideoPlayerView view;
    FrameCounter counter(view.videoSink());
    view.play(missing);
    EXPECT_FALSE(waitFor([&] { return counter.frames > 0; }, 500));
    // A new video after a failed one still plays.
    view.play(fixtureVideo());
    EXPECT_TRUE(waitFor([&] { return counter.frames >= 1; }));
}

TEST(RealPlayback, ClearingTheCacheDropsEveryPreloadedVideo)
{
    RealPreloader preloader;
    preloader.manager.preload({fixtureVideo(), QUrl(QStringLiteral("file:///nowhere/a.mp4"))});
    preloader.manager.clearCache();
    EXPECT_TRUE(preloader.manager.cachedURLs().isEmpty());
    // At most a few players are kept.
    QList<QUrl> many;
    for (int i = 0; i < Vistrel::MediaPreloadManager::capacity + 2; ++i)
        many.append(QUrl::fromLocalFile(QStringLiteral("/nowhere/%1.mp4").arg(i)));
    preloader.manager.preload(many);
    EXPECT_EQ(preloader.manager.cachedURLs(), many.mid(2));
}
