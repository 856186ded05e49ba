#pragma once

#include <QImage>

// The pictures the barcode reader's extra passes look at, made from a
// camera frame's luminance (Grayscale8 in, Grayscale8 out). Each answers one
// way a code in a camera picture goes wrong: sensor noise (averaged away at
// half size), a code far off (small and soft: sharpened, or doubled, in the
// middle of the picture, where the scanning frame is), blur (sharpened), a
// turn (turned back), and the bearer box printed round ITF-14 on cartons.
class BarcodePassPictures {
public:
    // Every 2 x 2 pixels averaged into one.
    static QImage halfSize(const QImage &grey);
    // The middle of the picture, 1/divisor of its width and height.
    static QImage middle(const QImage &grey, int divisor);
    // Twice the width and height, interpolated.
    static QImage doubled(const QImage &grey);
    // Edges steepened: each pixel pushed away from its 3 x 3 neighbourhood's
    // average by half as much again.
    static QImage sharpened(const QImage &grey);
    // The middle of the picture, of the given size, turned back by degrees
    // (a code turned clockwise by that many degrees comes out level); what
    // lies outside the picture is mid-grey.
    static QImage turnedBack(const QImage &grey, double degrees, QSize size);
    // The dark run that closes a quiet zone on its far side, where it is
    // wider than the code's first bar, painted light, row by row: the sides
    // of a bearer box printed 10 modules from the code leave the reader too
    // little quiet zone once ink spread or blur makes the bars a little
    // wider. Null when no row had such a run.
    static QImage bearerSidesMasked(const QImage &grey);
    // Rows across the middle half of the picture, every `rowStep`th, each
    // the mean of five rows, steepened along the row and set dark where it
    // lies below the mid-grey of its neighbourhood (between the darkest and
    // the lightest within 24 pixels), light elsewhere and where that
    // neighbourhood holds too little contrast for bars against sensor noise
    // of that deviation. For a fixed threshold: a glare stripe washes bars
    // grey and blur leaves narrow bars and spaces far from black and white,
    // and both still cross that mid-grey. Row r of it is row top + r *
    // rowStep of the picture, from column left.
    struct Rows {
        QImage picture;
        int left = 0;
        int top = 0;
        int rowStep = 1;
    };
    static Rows levelledRows(const QImage &grey, double noise);
    // Where levelledRows' rows lie in a picture of that size (no picture).
    static Rows levelledRowsPlace(QSize size);
    // The sensor noise's standard deviation in grey levels, estimated from
    // the median difference between neighbouring pixels of every fourth row
    // (a frame is mostly flat, so edges hardly move the median).
    static double noiseLevel(const QImage &grey);
};
