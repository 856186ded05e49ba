#pragma once

#include "PauseReason.h"
#include "PlayerView.h"
#include "VideoPlayer.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace Vistrel {

// The player view of the video player package: plays a video by URL, with a
// player taken from the shared preload manager (a preloaded one when there
// is one). A video that can't be loaded shows nothing and is reported
// (failed(), hasFailed()), so the view's owner can say so.
class VideoPlayerView : public PlayerView {
    Q_OBJECT
public:
    explicit VideoPlayerView(QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    // Plays url: resumes it when it is the current video, else starts it
    // from the beginning in place of the current one.
    void play(const QUrl &url);
    void pause(PauseReason reason);
    // Drops the current video: nothing is shown or played afterwards.
    void stop();

    // The current video's player; null before the first play and after stop.
    VideoPlayer *player() const { return m_player.get(); }
    QUrl url() const { return m_player ? m_player->source() : QUrl(); }
    bool isPlaying() const { return m_player && m_player->isPlaying(); }
    // Why it was last paused; none while it plays or before any pause.
    std::optional<PauseReason> pauseReason() const { return m_pauseReason; }
    // The current video could not be loaded or played.
    bool hasFailed() const { return m_failed; }

signals:
    // The current video turned out not to load or play.
    void failed();

private:
    std::unique_ptr<VideoPlayer> m_player;
    std::optional<PauseReason> m_pauseReason;
    bool m_failed = false;
};

} // namespace Vistrel
