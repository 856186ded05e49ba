#pragma once

#include <QImage>
#include <QLineF>

// Whether a linear code read on a picture is the whole code or a piece of
// one: a strip of tape across a code, or a glare, leaves its first bars with
// a light gap after them that a reader takes for the code's quiet zone, and
// the piece then reads as a shorter code, or as a code of another kind (the
// left half of an EAN-13 as a UPC-E). Beyond the ends of a whole code there
// are no more bars of its size; beyond a piece the rest of the code goes on.
//
// The bars are looked for along the code's own line, across its bars, as
// the picture shows them: a reader that reads a turned picture may have read
// a level code along a slant, and a slant leaves the code through its top or
// bottom edge, past which no bars go on.
class LinearCodeEnds {
public:
    LinearCodeEnds() = delete;

    // read: from the start of the code's first bar to the end of its last, as
    // the reader read it, in the picture (Grayscale8); modules: the code's
    // length from there to there in narrowest bars. True when bars go on
    // past either end, or when an end cannot be seen (the picture stops
    // less than a quiet zone past it). Looks along the code's line and along
    // lines beside it that cross the same bars, from two modules past each
    // end to the code's own length or 40 modules, whichever is more; two
    // bars in a row, each up to 4.5 modules wide with a gap no wider, are
    // more of the code.
    static bool barsGoOn(const QImage &grey, const QLineF &read, double modules);

    // The code's own line through the middle of the read one: across the
    // bars as the picture shows them there, from where the read line's ends
    // lie along it. The read line itself where the picture shows no bars.
    static QLineF codeLine(const QImage &grey, const QLineF &read);
};
