#pragma once

#include <QImage>

// Picture helpers shared by the screens that show thumbnails and bar icons.
class ImageScaling {
public:
    ImageScaling() = delete;

    // The picture redrawn at the largest size that fits width x height
    // points with its aspect kept, one pixel per point, on a transparent
    // background. A null picture or an empty box gives a null picture.
    static QImage scaledToFit(const QImage &picture, double width, double height);
};
