#include "MediaVideoPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

namespace Vistrel {

MediaVideoPlayer::MediaVideoPlayer(const QUrl &url) : m_player(std::make_unique<QMediaPlayer>())
{
    // Without an output device an audio sink would fail the whole pipeline.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_audio.get());
    }
    m_player->setSource(url);
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(), [this] {
        if (m_failureHandler)
            m_failureHandler();
    });
    // On a busy machine GStreamer now and then links the video branch too
    // late: the pipeline reports its end where it started, or never leaves
    // its start, before a frame is shown. Such a start is made once more; a
    // video that really is empty then stays ended.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && m_player->position() == 0)
                             // Not from inside the player's own signal.
                             QTimer::singleShot(0, m_player.get(), [this] { startAgain(QMediaPlayer::StoppedState); });
                     });
}

MediaVideoPlayer::~MediaVideoPlayer()
{
    // No stop() first: on a paused pipeline it waits up to a second, and
    // the player's own teardown ends playback anyway.
    m_player->setVideoSink(nullptr);
    m_player->setAudioOutput(nullptr);
}

QUrl MediaVideoPlayer::source() const
{
    return m_player->source();
}

void MediaVideoPlayer::setVideoSink(QVideoSink *sink)
{
    m_player->setVideoSink(sink);
}

void MediaVideoPlayer::play()
{
    m_player->play();
    if (!m_startedAgain && m_player->position() == 0)
        QTimer::singleShot(startGrace, m_player.get(), [this] {
            if (m_player->mediaStatus() == QMediaPlayer::LoadedMedia && m_player->position() == 0)
                startAgain(QMediaPlayer::PlayingState);
        });
}

void MediaVideoPlayer::startAgain(int stuckIn)
{
    // Once only, and not against a pause made in between.
    if (m_startedAgain || m_player->playbackState() != stuckIn)
        return;
    m_startedAgain = true;
    m_player->stop();
    m_player->play();
}

void MediaVideoPlayer::pause()
{
    m_player->pause();
}

void MediaVideoPlayer::seek(qint64 position)
{
    m_player->setPosition(position);
}

bool MediaVideoPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaVideoPlayer::setFailureHandler(std::function<void()> handler)
{
    m_failureHandler = std::move(handler);
    if (m_failureHandler && m_player->error() != QMediaPlayer::NoError)
        m_failureHandler();
}

} // namespace Vistrel
