#pragma once

#include <QtGlobal>

// A range of characters (UTF-16 positions) in a text; length 0 at a frame's
// start means "everything from location on".
struct PDFTextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const PDFTextRange &a, const PDFTextRange &b)
    {
        return a.location == b.location && a.length == b.length;
    }
};
