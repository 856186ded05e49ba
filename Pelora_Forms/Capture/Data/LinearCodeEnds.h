#pragma once

#include <QImage>
#include <QLineF>

// Whether a linear code read on a picture is the whole code or a piece of
// one: a strip of tape across a code, or a glare, leaves its first bars with
// a light gap after them that a reader takes for the code's quiet zone, and
// codes without a check digit (Interleaved 2 of 5) then read as a shorter,
// wrong number. Beyond the ends of a whole code there are no more bars of
// its size; beyond a piece the rest of the code goes on.
class LinearCodeEnds {
public:
    LinearCodeEnds() = delete;

    // code: from the start of the code's first bar to the end of its last,
    // in the picture (Grayscale8); module: the narrowest bar's width in
    // pixels. Looks along the code's line and along lines beside it (a
    // tilted code read by a scan line that leaves it through its top or
    // bottom edge), from two modules past each end to the code's own length
    // or 40 modules, whichever is more; two bars in a row, each up to
    // 4.5 modules wide with a gap no wider, are more of the code.
    static bool barsGoOn(const QImage &grey, const QLineF &code, double module);
};
