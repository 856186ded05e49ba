#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the picture in a picked file for one use, no larger than that use
// needs: a large photo is decoded straight to the size asked for (a JPEG by
// libjpeg's own scaling, JpegPictureDecoder), so a 48 or 50 megapixel photo
// is never held at full size; a PNG is decoded by libpng in its own format
// (PngPictureDecoder). Only a regular file is read, through the
// bounded file reader (never a pipe or a device, never more than
// maximumFileBytes), and the picture is decoded from memory. JPEG, PNG and
// the other formats Qt reads, and the phone's HEIC/HEIF (through libheif).
// Turned upright as the file says.
//
// What one decoding holds is reckoned from the file's header before it
// starts, by the picture's real format (a progressive JPEG all its
// coefficients, a HEIC its tiles and then its whole picture in YCbCr, a
// greyscale PNG one byte a pixel), and a picture beyond maximumDecodeBytes
// is refused with the reason. A damaged picture (cut short in any format,
// a JPEG with corrupt data) is refused too: a picture with a part missing
// or garbled is not one the person chose (WholePictureCheck for the kinds
// Qt's readers take without a word). So is a progressive JPEG of more
// scans than encoders write, each a pass over the whole picture.
class PictureFileReader {
public:
    PictureFileReader() = delete;

    struct Result {
        QImage picture;  // null on failure
        QString failure; // why not, naming the file; empty on success
    };

    // Larger files are refused before they are read whole.
    static constexpr qint64 maximumFileBytes = qint64(256) << 20;
    // Larger pictures are refused: beyond the largest phone photos (200 MP).
    static constexpr qint64 maximumPixels = 250'000'000;
    // The most one picture's decoding may hold. Qt's formats keep Qt's own
    // bound on one decoded picture (128 MB) within it.
    static constexpr qint64 maximumDecodeBytes = qint64(256) << 20;
    // What a HEIC holds a pixel while libheif decodes it whole, in YCbCr
    // (4.4 measured for a 48 MP photo: its tiles, then the picture): HEICs
    // up to 53 megapixels.
    static constexpr qint64 heifBytesPerPixel = 5;

    // The picture in the file at path, scaled down (never up) so that
    // neither side is longer than longestSide.
    static Result read(const QString &path, int longestSide);
    // The same for the bytes of a file; name is the file's name in messages.
    static Result decode(const QByteArray &bytes, const QString &name, int longestSide);
    // Whether the bytes are a HEIF container (HEIC, HEIF, AVIF) libheif reads.
    static bool isHeif(const QByteArray &bytes);
};
