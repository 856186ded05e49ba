#include "VideoSizeLimit.h"

#include "SettingsStore.h"
#include "UserDefaultHandler.h"

qint64 VideoSizeLimit::megabytes()
{
    const std::optional<qint64> stored = UserDefaultHandler::shared().defaults()->integerValue(key());
    // A limit past a few gigabytes would overflow the byte count and lets
    // nothing through that a row could hold anyway.
    if (!stored || *stored <= 0 || *stored > 4096)
        return defaultMegabytes;
    return *stored;
}

void VideoSizeLimit::setMegabytes(qint64 megabytes)
{
    UserDefaultHandler::shared().defaults()->setInteger(key(), megabytes);
}
