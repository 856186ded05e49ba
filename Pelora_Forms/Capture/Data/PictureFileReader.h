#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the picture in a picked file for one use, no larger than that use
// needs: a large photo is decoded straight to the size asked for (a JPEG by
// the decoder's own scaling), so a 48 or 50 megapixel photo is never held at
// full size. Only a regular file is read, through the bounded file reader
// (never a pipe or a device, never more than maximumFileBytes), and the
// picture is decoded from memory. JPEG, PNG and the other formats Qt reads,
// and the phone's HEIC/HEIF (through libheif). Turned upright as the file
// says.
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
    // libheif decodes the whole picture before it is scaled: at most this
    // much (3 bytes a pixel: about 85 megapixels). Qt's formats keep Qt's
    // own bound (128 MB), which JPEG's scaled decoding stays far below.
    static constexpr qint64 maximumHeifDecodeBytes = qint64(256) << 20;

    // The picture in the file at path, scaled down (never up) so that
    // neither side is longer than longestSide.
    static Result read(const QString &path, int longestSide);
    // The same for the bytes of a file; name is the file's name in messages.
    static Result decode(const QByteArray &bytes, const QString &name, int longestSide);
    // Whether the bytes are a HEIF container (HEIC, HEIF, AVIF) libheif reads.
    static bool isHeif(const QByteArray &bytes);
};
