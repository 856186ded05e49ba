#pragma once

#include "VideoPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace Vistrel {

// A VideoPlayer over QMediaPlayer (GStreamer underneath). It starts loading
// its video as soon as it is made. Sound goes to the default output when the
// machine has one.
class MediaVideoPlayer : public VideoPlayer {
public:
    explicit MediaVideoPlayer(const QUrl &url);
    ~MediaVideoPlayer() override;

    QUrl source() const override;
    void setVideoSink(QVideoSink *sink) override;
    void play() override;
    void pause() override;
    void seek(qint64 position) override;
    bool isPlaying() const override;
    void setFailureHandler(std::function<void()> handler) override;

    QMediaPlayer *mediaPlayer() const { return m_player.get(); }

    // How long a start may take before it counts as stuck.
    static constexpr int startGrace = 3000;

private:
    void startAgain(int stuckIn);

    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    std::function<void()> m_failureHandler;
    bool m_startedAgain = false;
};

} // namespace Vistrel
