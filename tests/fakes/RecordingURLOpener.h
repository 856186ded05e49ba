#pragma once

#include "ExternalURLOpener.h"

#include <QList>
#include <QUrl>

// Hands nothing to the desktop: notes each address and answers `result`.
class RecordingURLOpener : public ExternalURLOpener {
public:
    bool openURL(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};
