#pragma once

#include "DecodedPicture.h"

#include <QByteArray>

// Decodes a PNG with libpng into the picture's own format (a greyscale
// scan one byte a pixel, colour four), within a bound on memory reckoned
// from its header: Qt's reader holds four bytes a pixel for a greyscale
// PNG too, and so refuses a 600 dpi letter scan under its 128 MB bound.
class PngPictureDecoder {
public:
    PngPictureDecoder() = delete;

    // Whether the bytes start with PNG's signature.
    static bool isPng(const QByteArray &bytes);

    // The picture scaled down (never up) so that neither side is longer
    // than longestSide (0: its own size). Refused when decoding would hold
    // more than memoryLimit bytes, or the picture has more than
    // maximumPixels.
    static DecodedPicture decode(const QByteArray &bytes, int longestSide, qint64 memoryLimit, qint64 maximumPixels);
};
