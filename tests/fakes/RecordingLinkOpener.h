#pragma once

#include "LinkOpener.h"

#include <QList>
#include <QUrl>

// A browser that starts nothing: it keeps each address it was asked to open
// and answers as the desktop's would (web links only).
class RecordingLinkOpener : public LinkOpener {
public:
    bool openLink(const QUrl &url) override
    {
        asked.append(url);
        return isWebLink(url);
    }

    QList<QUrl> asked;
};
