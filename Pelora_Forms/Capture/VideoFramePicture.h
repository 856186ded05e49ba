#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrame>

// A camera frame as a picture of a given size: the frame scaled to cover
// it, the overflow cut off evenly (aspect fill). Only the pixels shown are
// converted, straight from the frame's YUV planes where it has them, so a
// 1080p frame costs what the small picture does, not a full-size RGB copy
// (the camera picture is drawn on the main thread, every frame). Other
// pixel formats go through Qt's own conversion.
class VideoFramePicture {
public:
    // Null for an invalid frame or an empty size.
    static QImage covering(const QVideoFrame &frame, QSize size);
};
