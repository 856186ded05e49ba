#pragma once

class QPDF;
class QPDFPageObjectHelper;

// Qt shows every glyph with a text-showing operator of its own. A reader that
// takes a page's text object by object (PDFium, behind QtPdf) reads the
// direction of an object from its first and last glyph, and for an object of
// one glyph falls back on a guess for the whole page, made from how much of
// its width and of its height the text covers. A page of two columns with a
// gap between them and lines close under each other is taken for vertical
// text: each glyph comes out on a line of its own and no word is found.
//
// So the glyphs of one run (one font and size, one baseline, no marked
// content between them) are shown by one operator, each glyph where it was,
// from left to right as they stand on the line (the order other PDF makers
// write right-to-left text in). What is drawn does not change.
class PDFTextRuns {
public:
    // Rewrites the page's content; leaves alone a text object it does not
    // fully understand (an operator Qt does not write, a font without widths).
    static void joinRuns(QPDF &pdf, QPDFPageObjectHelper &page);
};
