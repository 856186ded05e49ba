#pragma once

#include <QUrl>
#include <QtGlobal>

#include <functional>

class QVideoSink;

namespace Vistrel {

// One video being played: what a player view needs of a player. Made by the
// preload manager (VideoPreloadManager::makePlayer), owned by the view that
// shows it.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    virtual QUrl source() const = 0;
    // Where the frames go; null sends them nowhere.
    virtual void setVideoSink(QVideoSink *sink) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // To a position in milliseconds from the start.
    virtual void seek(qint64 position) = 0;
    virtual bool isPlaying() const = 0;
    // Told once the video turns out not to load or play (missing, out of
    // reach, not a video); a player that has failed already tells at once.
    // Players that cannot fail tell nothing.
    virtual void setFailureHandler(std::function<void()> handler) { (void)handler; }
};

} // namespace Vistrel
