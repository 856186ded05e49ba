/*
 * Turns libheif's YCbCr planes into a Qt RGB image. matrixOf reads Kr, Kb and the range from the
 * picture's nclx profile, and toRgb uses that matrix to convert each pixel. toRgb scales the
 * chroma planes to the luma size by picking the nearest sample, and it gives a null image when a
 * plane is missing.
 */
#include "HeifColours.h"

#include <libheif/heif.h>

#include <algorithm>

HeifColours::Matrix HeifColours::matrixOf(const heif_image *image)
{
    Matrix matrix;
    heif_color_profile_nclx *profile = nullptr;
    // A failed call or a missing profile keeps Matrix's defaults: BT.601 coefficients, full range.
    if (heif_image_get_nclx_color_profile(image, &profile).code != heif_error_Ok || !profile)
        return matrix;
    switch (profile->matrix_coefficients) {
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        matrix.red = 0.2126;
        matrix.blue = 0.0722;
        break;
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
        matrix.red = 0.2627;
        matrix.blue = 0.0593;
        break;
    case heif_matrix_coefficients_SMPTE_240M:
        matrix.red = 0.212;
        matrix.blue = 0.087;
        break;
    default: // BT.601 and the rest
        break;
    }
    matrix.fullRange = profile->full_range_flag != 0;
    heif_nclx_color_profile_free(profile);
    return matrix;
}

QImage HeifColours::toRgb(const QImage &luma, const QImage &blue, const QImage &red, const QImage &opacity,
                          const Matrix &matrix)
{
    const bool alpha = !opacity.isNull();
    QImage out(luma.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull() || blue.isNull() || red.isNull())
        return QImage();
    // Limited range stretches Y from 16..235 to 0..255, so Y=235 gives (235-16)*255/219 = 255.
    const double lumaScale = matrix.fullRange ? 1.0 : 255.0 / 219;
    const double lumaOffset = matrix.fullRange ? 0 : 16;
    const double chromaScale = matrix.fullRange ? 1.0 : 255.0 / 224;
    const double green = 1 - matrix.red - matrix.blue;
    // Rounds half up, then clamps to 0..255.
    const auto byte = [](double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); };
    for (int y = 0; y < out.height(); ++y) {
        const uchar *ys = luma.constScanLine(y);
        // Chroma row by proportion: with luma 100 rows and chroma 50, y=99 reads row 99*50/100 =
        // 49.
        const uchar *cbs = blue.constScanLine(static_cast<int>(qint64(y) * blue.height() / out.height()));
        const uchar *crs = red.constScanLine(static_cast<int>(qint64(y) * red.height() / out.height()));
        const uchar *as = alpha ? opacity.constScanLine(y) : nullptr;
        auto *pixels = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const double l = (ys[x] - lumaOffset) * lumaScale;
            const double cb = (cbs[qint64(x) * blue.width() / out.width()] - 128) * chromaScale;
            const double cr = (crs[qint64(x) * red.width() / out.width()] - 128) * chromaScale;
            // Inverts Y = Kr·R + Kg·G + Kb·B. R and B come straight from Cr and Cb, and G is
            // solved from Y once they are known.
            const double r = l + 2 * (1 - matrix.red) * cr;
            const double b = l + 2 * (1 - matrix.blue) * cb;
            const double g = (l - matrix.red * r - matrix.blue * b) / green;
            pixels[x] = qRgba(byte(r), byte(g), byte(b), as ? as[x] : 255);
        }
    }
    return out;
}
