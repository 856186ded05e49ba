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
    //     code's top or bottom edge, not inside its bars, unless the code's
    //     own bars end there too (a last bar just inside, paper past it);
    //   - past an end, darker than the paper the code is printed on: tape
    //     over the rest of the code;
    //   - past an end, two bars in a row that run the code's height (most of
    //     it, as its own bars there do) within reach of a strip of tape, or
    //     one that ends with the code's bars at their top and bottom (not a
    //     label's border or a bearer box's side);
    //   - an end whose bars are cut short, with bars past it;
    //   - a bar past an end, before the gap that ends the code (a strip of
    //     tape can leave one bar of the code beside a piece);
    //   - a ragged end: on lines across the code its end moves otherwise
    //     than its bars lean there (a curled label's ends, which move along
    //     with its bars, are followed), with bars past it or the code going
    //     on past the read end on some line;
    //   - an end the picture does not show: it stops within a quiet zone
    //     past it.
    static bool barsGoOn(const QImage &grey, const QLineF &read, double modules, double addOnModules = 0);

    // One character of a code, and what else could stand in its place.
    struct Character {
        int from = 0;    // its first module in the code's pattern
        int modules = 0; // how many of them
        // Its bars and gaps as each reading would have them, the one read
        // first: widths in modules, or for a code of narrow and wide bars 1
        // narrow and 2 wide.
        std::vector<std::vector<int>> shapes;
        bool barFirst = true;
    };

    // Whether each character of a reading is the one the picture shows
    // there, better than any other that could stand in its place: on the
    // code's own line or on lines above or below it, as the bars show best
    // (glare or a finger over part of their height leaves them whole on
    // other lines), and on no line is another character plainly better. A
    // check digit lets one misread character in ten pass, and a blurred or
    // small code misreads a bar's width by a module. modules: the reading's
    // bars, a module each; wideBars: its wide bars are two to three narrow
    // ones, as printers make them (Code 39, Interleaved 2 of 5); checked: a
    // check character guards the reading, so one character the picture
    // leaves in doubt may stand (none where nothing guards it). A
    // character glare or tape hides on every line, or that fits far worse
    // than the rest everywhere, is guessed: the reading is not the code's.
    static bool charactersMatch(const QImage &grey, const QLineF &read, const std::vector<bool> &modules,
                                const std::vector<Character> &characters, bool wideBars, bool checked);

    // Whether an Interleaved 2 of 5 was read from its start to its stop, not
    // backwards: backwards only where both ends show it plainly, a stop's
    // wide bar second from the read start and a start's two narrow bars
    // last (glare or blur can run an end's bars together, not widen one).
    // Read backwards, an Interleaved 2 of 5 can pass for another one of as
    // many digits (its check digit too, for an ITF-14).
    static bool readForwards(const QImage &grey, const QLineF &read, const std::vector<bool> &modules);

    // The code's own line (of modules narrowest bars) through the middle of
    // the read one: across the bars as the picture shows them there, midway
    // between their top and bottom, from where the read line's ends lie
    // along it. The read line itself where the picture shows no bars.
    static QLineF codeLine(const QImage &grey, const QLineF &read, double modules);
};
