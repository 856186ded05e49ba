#pragma once

#include <QString>
#include <QtGlobal>

// The largest video a row takes. A form keeps its video as text in memory
// and in every saved copy, so one long recording would slow every later
// read of the form: the limit is a setting, 50 MB unless set otherwise.
class VideoSizeLimit {
public:
    static QString key() { return QStringLiteral("VideoSizeLimitMB"); }
    static constexpr qint64 defaultMegabytes = 50;

    // The setting in whole megabytes; absent, not a whole number or not
    // above zero reads as the default.
    static qint64 megabytes();
    static void setMegabytes(qint64 megabytes);
    static qint64 bytes() { return megabytes() * 1024 * 1024; }
};
