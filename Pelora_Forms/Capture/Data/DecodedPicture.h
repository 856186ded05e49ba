#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// What one of the app's own decoders (JPEG, PNG) made of a file.
struct DecodedPicture {
    enum class Problem {
        none,
        damaged,    // detail: the decoder's words for what is wrong
        tooLarge,   // neededBytes: what decoding it would hold
        unreadable, // detail: the decoder's words
        tooManyScans, // a progressive JPEG past JpegPictureDecoder::maximumScans
    };

    QImage picture; // null unless problem is none
    Problem problem = Problem::none;
    QString detail;
    qint64 neededBytes = 0;
    QSize size;   // the picture's own, as the file stores it
    QString kind; // for messages: "a progressive JPEG", "a PNG"
};
