#pragma once

#include <QImage>
#include <QSize>

// Makes a picture smaller by averaging the area of the picture each new
// pixel covers, in the picture's own format (greyscale, 24- or 32-bit
// colour, with or without alpha): Qt's smooth scaling first turns a
// greyscale or 24-bit picture into 32 bits, which for a 48 MP photo holds
// another 190 MB, and one with straight alpha into a premultiplied copy
// (226 MB more for a 7,700 × 7,700 PNG with alpha).
class PictureShrinker {
public:
    PictureShrinker() = delete;

    // The picture at size (no larger than it is on either side); RGB32,
    // which Qt scales without a copy, and other formats go through Qt's
    // smooth scaling.
    static QImage shrunk(const QImage &picture, QSize size);
    // Bytes a pixel of the whole-size copy that shrinking a picture of this
    // format makes first (Qt's scaling of a format not averaged here): 0,
    // 4 or 8.
    static qint64 copyBytesPerPixel(QImage::Format format);
    // The size that fits into longestSide on both sides, keeping the shape;
    // never larger than size (longestSide 0: size itself).
    static QSize fitted(QSize size, int longestSide);
};
