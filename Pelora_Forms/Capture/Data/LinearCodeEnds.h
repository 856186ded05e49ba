#pragma once

#include <QImage>
#include <QLineF>

#include <vector>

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
    // past either end, when an end is cut at a slant, or when an end cannot
    // be seen (the picture stops less than a quiet zone past it). Looks
    // along the code's line and along lines beside it that cross the same
    // bars: from two modules past each end to 60 modules (past the widest
    // strip of tape), two bars in a row, each up to 4.5 modules wide with a
    // gap no wider, are more of the code, and so is a single bar closer to
    // an end than the gap that ends the bars (a strip of tape can leave one
    // bar of the code beside a piece); and where a strip of tape lies at a
    // slant over an end, the code is longer on one side of its line than on
    // the other.
    static bool barsGoOn(const QImage &grey, const QLineF &read, double modules);

    // Whether the bars a reading stands for (modules, from its first bar to
    // its last, true for a bar) are the picture's, along the code's own
    // line: every bar dark and every gap light in its middle. A strip of
    // tape over a code's middle leaves a gap that a reader may take for
    // other digits, and a check digit lets one such misreading in ten pass.
    static bool barsMatch(const QImage &grey, const QLineF &read, const std::vector<bool> &modules);

    // The code's own line through the middle of the read one: across the
    // bars as the picture shows them there, from where the read line's ends
    // lie along it. The read line itself where the picture shows no bars.
    static QLineF codeLine(const QImage &grey, const QLineF &read);
};
