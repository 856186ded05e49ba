#pragma once

#include <QImage>
#include <QSize>

// Makes a picture smaller by averaging the area of the picture each new
// pixel covers, in the picture's own format (greyscale, 24- or 32-bit
// opaque colour): Qt's smooth scaling first turns a greyscale or 24-bit picture
// into 32 bits, which for a 48 MP photo holds another 190 MB.
class PictureShrinker {
public:
    PictureShrinker() = delete;

    // The picture at size (no larger than it is on either side); RGB32,
    // which Qt scales without a copy, and other formats go through Qt's
    // smooth scaling.
    static QImage shrunk(const QImage &picture, QSize size);
    // The size that fits into longestSide on both sides, keeping the shape;
    // never larger than size (longestSide 0: size itself).
    static QSize fitted(QSize size, int longestSide);
};
