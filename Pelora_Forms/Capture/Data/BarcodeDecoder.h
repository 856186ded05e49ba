#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Reads one barcode in a camera frame's luminance with zxing-cpp, of the
// nine kinds the scanner looks for: EAN-8, EAN-13, PDF417, UPC-E, Code 128,
// Code 39, Code 93, ITF-14 and Interleaved 2 of 5 (zxing's ITF, any even
// length; ITF-14 is its 14-digit form). The whole frame is searched.
//
// One look at the frame as it is misses much of what a camera sees, so the
// frame is read in passes, each on a picture made for one way a code goes
// wrong (BarcodePassPictures): the frame itself; the middle sharpened, for
// a code far off (not in strong sensor noise, which sharpening only makes
// worse); half size sharpened, against blur; half size, against
// sensor noise; the middle turned back either way, for a tilted code; the
// middle doubled; and the frame with a bearer box's sides painted over. The
// passes share a few threads, so that a frame takes about the time one
// full-size look took. The earliest pass in that order that reads a code
// gives the answer, whichever thread finishes first.
//
// A reading is right or there is none: a code with its full length, or
// nothing. A strip of tape across a code, or a scan line leaving a tilted
// code through its edge, leaves a piece of it that reads as a shorter code,
// or as a code of another kind (the left half of an EAN-13 as a UPC-E). So
// every linear code is taken only whole (LinearCodeEnds: no more bars past
// its ends, looked for along the code's own line in the frame). Short codes
// that can be such a piece, EAN-8, UPC-E and Interleaved 2 of 5, also need
// two passes that read the same, or two frames (Reading::sure); an ITF-14
// needs its check digit instead, and Interleaved 2 of 5, with no check
// digit, gives a misread bar as another digit, seldom the same twice. No
// second reading helps against a strip of tape that hides one end of a code
// entirely: a still camera shows the same piece in each frame.
//
// Only zxing's single-code read is used: the many-codes read of the
// zxing-cpp 1.4.0 that Debian ships stops the process on an assertion for
// frames with linear codes. With two codes in view, one is read.
class BarcodeDecoder {
public:
    struct Reading {
        QString text;
        // Whether the frame alone gives it. A short code that one pass read
        // whole is not: it is taken when the next frame's reading agrees.
        bool sure = true;
    };

    // pixelStride: bytes from one pixel's luminance to the next (2 for the
    // packed YUYV frames of many webcams).
    static std::optional<Reading> reading(const uchar *luminance, int width, int height, int rowStride,
                                          int pixelStride = 1);
    static std::optional<Reading> reading(const QImage &image);
    // The code the frame alone gives: its reading when sure.
    static std::optional<QString> read(const uchar *luminance, int width, int height, int rowStride,
                                       int pixelStride = 1);
    static std::optional<QString> read(const QImage &image);
    static std::optional<QString> sureText(const std::optional<Reading> &reading);

    // Whether digits are an ITF-14 (a GTIN-14): fourteen digits, the last
    // the check digit of the others.
    static bool isITF14(const QString &digits);
};
