#pragma once

#include <QImage>
#include <QLineF>

#include <vector>

// Whether a linear code read on a picture is the whole code or a piece of
// one. A strip of tape across a code, a finger or glare leaves its first
// bars with a light gap after them that a reader takes for the code's quiet
// zone, and the piece then reads as a shorter code, or as a code of another
// kind (the left half of an EAN-13 as a UPC-E); a reader that reads a
// turned picture may read a level code along a slant that leaves it through
// its top or bottom edge, and so read only the piece on that slant.
//
// A piece differs from a whole code by what lies past its ends: the rest of
// the code, bars that run the code's height as its own do, or an end cut at
// a slant its bars do not lean by. Print beside a code is short across its
// line, an add-on is told by the reader, and a label at an angle or curled
// changes the code's length smoothly along its height, its bars leaning
// with its ends.
class LinearCodeEnds {
public:
    LinearCodeEnds() = delete;

    // read: from the start of the code's first bar to the end of its last, as
    // the reader read it, in the picture (Grayscale8), along the reader's own
    // line; modules: the code's length from there to there in narrowest
    // bars; addOnModules: an add-on's length past the last bar, which is not
    // more of the code. True when the reading may be a piece:
    //   - the reader's line leaves the code: one of its ends lies at the
    //     code's top or bottom edge, not inside its bars;
    //   - past an end, two bars in a row that run the code's height (most of
    //     it, as its own bars there do) within reach of a strip of tape;
    //   - a bar past an end, before the gap that ends the code (a strip of
    //     tape can leave one bar of the code beside a piece);
    //   - an end cut at a slant: on lines across the code its end moves
    //     otherwise than its bars lean there;
    //   - an end the picture does not show: it stops within a quiet zone
    //     past it.
    static bool barsGoOn(const QImage &grey, const QLineF &read, double modules, double addOnModules = 0);

    // Whether the bars a reading stands for (modules, from its first bar to
    // its last, true for a bar) are the picture's, along the code's own
    // line: every bar dark and every gap light in its middle, against the
    // code's contrast nearby (glare lightens a stretch of a code). The module
    // may change along the line, as on a curled label or one at an angle. A
    // strip of tape over a code's middle leaves a gap that a reader may take
    // for other digits, and a check digit lets one such misreading in ten
    // pass.
    static bool barsMatch(const QImage &grey, const QLineF &read, const std::vector<bool> &modules);

    // The code's own line (of modules narrowest bars) through the middle of
    // the read one: across the bars as the picture shows them there, midway
    // between their top and bottom, from where the read line's ends lie
    // along it. The read line itself where the picture shows no bars.
    static QLineF codeLine(const QImage &grey, const QLineF &read, double modules);
};
