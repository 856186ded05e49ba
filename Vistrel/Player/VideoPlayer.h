#pragma once

#include <QUrl>
#include <QtGlobal>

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
};

} // namespace Vistrel
