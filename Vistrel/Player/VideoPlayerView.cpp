/*
 * Holds at most one player for the view, made by the shared manager; play resumes or replaces it,
 * and stop unhooks it before dropping it.
 */
#include "VideoPlayerView.h"

#include "VideoPreloadManager.h"

namespace Vistrel {

VideoPlayerView::VideoPlayerView(QWidget *parent) : PlayerView(parent)
{
    setObjectName(QStringLiteral("playerView"));
}

VideoPlayerView::~VideoPlayerView() = default;

void VideoPlayerView::play(const QUrl &url)
{
    m_pauseReason.reset();
    // A matching URL resumes in place, keeping the position.
    if (m_player && m_player->source() == url) {
        if (!m_player->isPlaying())
            m_player->play();
        return;
    }
    stop();
    m_player = VideoPreloadManager::shared()->makePlayer(url);
    if (!m_player)
        return;
    // The player goes before the view: it never tells a view that is gone.
    m_player->setFailureHandler([this] {
        // Emits failed() at most once per video; stop clears the flag.
        if (m_failed)
            return;
        m_failed = true;
        emit failed();
    });
    m_player->setVideoSink(videoSink());
    m_player->play();
}

void VideoPlayerView::pause(PauseReason reason)
{
    m_pauseReason = reason;
    if (m_player)
        m_player->pause();
}

void VideoPlayerView::stop()
{
    if (m_player) {
        // Unhooked before it is dropped, so the old player no longer reports failures or draws
        // into this view.
        m_player->setFailureHandler({});
        m_player->setVideoSink(nullptr);
        m_player.reset();
    }
    m_failed = false;
    clearFrame();
}

} // namespace Vistrel
