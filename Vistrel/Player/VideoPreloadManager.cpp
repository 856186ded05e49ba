#include "VideoPreloadManager.h"

#include "MediaPreloadManager.h"

#include <QCoreApplication>
#include <QPointer>

namespace Vistrel {

namespace {
VideoPreloadManager *replacement = nullptr;
QPointer<MediaPreloadManager> standard;
} // namespace

VideoPreloadManager *VideoPreloadManager::shared()
{
    if (replacement)
        return replacement;
    if (!standard) {
        Q_ASSERT(QCoreApplication::instance());
        // Its players go with the application object, before Qt's own teardown.
        standard = new MediaPreloadManager(QCoreApplication::instance());
    }
    return standard;
}

void VideoPreloadManager::setShared(VideoPreloadManager *manager)
{
    replacement = manager;
}

} // namespace Vistrel
