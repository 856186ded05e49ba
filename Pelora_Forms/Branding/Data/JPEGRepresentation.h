#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The JPEG data the branding records store their rendered pictures as.
class JPEGRepresentation {
public:
    JPEGRepresentation() = delete;

    // At quality 1.0 (100); none for a null picture or one that cannot be
    // encoded. JPEG has no transparency: what the picture leaves transparent
    // comes out black.
    static std::optional<QByteArray> data(const QImage &image);
    // The picture laid on white, so what it leaves transparent stays white
    // (and a soft shadow a light gray) once it is a JPEG.
    static QImage onWhite(const QImage &image);
};
