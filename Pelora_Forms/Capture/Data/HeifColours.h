#pragma once

#include <QImage>

struct heif_image;

// A HEIC's colours as libheif decodes them, YCbCr, made into RGB: half what
// libheif's own RGB holds while it decodes, and done at the size the picture
// is used at. The matrix and range are the picture's own (its nclx colour
// profile), else what libheif takes when a file names none.
class HeifColours {
public:
    HeifColours() = delete;

    struct Matrix {
        double red = 0.299; // Kr and Kb of the YCbCr matrix: BT.601's
        double blue = 0.114;
        bool fullRange = true; // else Y from 16 to 235, Cb and Cr 16 to 240
    };
    static Matrix matrixOf(const heif_image *image);

    // luma and opacity (null: opaque) at the picture's size, blue and red
    // (Cb and Cr) at theirs, each Grayscale8; RGB32, or ARGB32 with opacity.
    static QImage toRgb(const QImage &luma, const QImage &blue, const QImage &red, const QImage &opacity,
                        const Matrix &matrix);
};
