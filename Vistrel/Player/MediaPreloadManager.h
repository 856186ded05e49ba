#pragma once

#include "VideoPreloadManager.h"

#include <QObject>

#include <memory>
#include <vector>

class QMediaPlayer;

namespace Vistrel {

class MediaVideoPlayer;

// The standard preload manager: a video is preloaded by opening a player on
// it, which buffers its start. It keeps the last few opened players; a
// player whose video fails to load is dropped, so a later preload tries
// again.
class MediaPreloadManager : public QObject, public VideoPreloadManager {
public:
    explicit MediaPreloadManager(QObject *parent = nullptr);
    ~MediaPreloadManager() override;

    static constexpr int capacity = 4;

    void preload(const QList<QUrl> &urls) override;
    std::unique_ptr<VideoPlayer> makePlayer(const QUrl &url) override;
    void clearCache() override;

    QList<QUrl> cachedURLs() const;

private:
    void drop(QMediaPlayer *player);

    // Oldest first.
    std::vector<std::unique_ptr<MediaVideoPlayer>> m_cache;
};

} // namespace Vistrel
