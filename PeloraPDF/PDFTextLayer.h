#pragma once

#include <QByteArray>

class PDFTypedText;
class QPDF;

// What a reader copies, searches or indexes is the text layer: each font's
// map from glyphs back to characters. A glyph that stands for several typed
// characters (the "fl" of "floor", an Arabic letter in its joined form) is
// mapped by Qt to its presentation-form character (U+FB02, U+FExx), and the
// space glyph to a tab. These maps are rewritten so such glyphs give back the
// characters typed.
//
// Shaped words (see PDFTypedText) cannot be given back glyph by glyph: their
// glyphs on the page are marked as standing for the word's typed text (an
// /ActualText span), which readers take in their place.
class PDFTextLayer {
public:
    // Rewrites the character maps of every font the pages use, marks the
    // words noted while the pages were drawn and, for pages (not the sheets
    // a markup box's look is drawn on), shows each run of glyphs with one
    // operator (PDFTextRuns).
    static void restoreTypedText(QPDF &pdf, const PDFTypedText &typed, bool joinRuns = true);
    // One character map (a ToUnicode CMap); returned unchanged when it maps
    // no glyph to a presentation form or a tab.
    static QByteArray withTypedText(const QByteArray &cmap);
};
