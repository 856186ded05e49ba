#pragma once

#include "VideoPlayer.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace Vistrel {

// Fetches videos ahead of their showing and hands out players, a prepared
// one when it has it. There is one shared instance: the list preloads
// through it and the player views take their players from it.
class VideoPreloadManager {
public:
    virtual ~VideoPreloadManager() = default;

    // MediaPreloadManager (over QtMultimedia) unless a replacement is set.
    // Needs the application object; the default one goes with it.
    static VideoPreloadManager *shared();
    // Puts another manager in place (tests use fakes); the caller keeps it
    // and must set nullptr (back to the default) before it goes.
    static void setShared(VideoPreloadManager *manager);

    // The videos to have ready next, in the order they will be shown. Any
    // count, empty included; URLs that can't be fetched are dropped quietly.
    virtual void preload(const QList<QUrl> &urls) = 0;
    // A player for url: the preloaded one when there is one (it leaves the
    // cache), else a new one.
    virtual std::unique_ptr<VideoPlayer> makePlayer(const QUrl &url) = 0;
    // Drops every preloaded video; players already handed out are not touched.
    virtual void clearCache() = 0;
};

} // namespace Vistrel
