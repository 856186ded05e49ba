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
    // late, and the pipeline reports its end where it started, before a frame
    // is shown. A video that ends at its start is started once more; one that
    // really is empty then stays ended.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status != QMediaPlayer::EndOfMedia || m_startedAgain || m_player->position() > 0)
                             return;
                         m_startedAgain = true;
                         // Not from inside the player's own signal; a pause in between holds.
                         QTimer::singleShot(0, m_player.get(), [player = m_player.get()] {
                             if (player->mediaStatus() == QMediaPlayer::EndOfMedia &&
                                 player->playbackState() == QMediaPlayer::StoppedState)
                                 player->play();
                         });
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
