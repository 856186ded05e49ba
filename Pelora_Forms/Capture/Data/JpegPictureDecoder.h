#pragma once

#include "DecodedPicture.h"

#include <QByteArray>

// Decodes a JPEG with libjpeg, straight to about the size its use needs
// (libjpeg scales while it decodes), within a bound on memory reckoned
// from the file's own header: a progressive JPEG holds all of its picture's
// coefficients while it decodes (3 bytes a pixel for a phone photo), a
// baseline one a few rows. A damaged file (one that ends early, or whose
// data is corrupt) is refused: Qt's reader hands it over with the missing
// part grey and only logs it. Padding before the end marker, or that
// marker alone missing, is no damage: every row is there. So is a progressive one of more scans than
// any encoder writes: each scan costs a pass over the whole picture.
class JpegPictureDecoder {
public:
    JpegPictureDecoder() = delete;

    // The most scans a progressive JPEG may have: ten times what phones and
    // encoders write (libjpeg's own progression has 10, 6 for grey).
    static constexpr int maximumScans = 100;

    // Whether the bytes start as a JPEG does.
    static bool isJpeg(const QByteArray &bytes);

    // The picture, as the file stores it (not turned), scaled down (never
    // up) so that neither side is longer than longestSide (0: its own
    // size). Refused when decoding would hold more than memoryLimit bytes.
    static DecodedPicture decode(const QByteArray &bytes, int longestSide, qint64 memoryLimit);
};
