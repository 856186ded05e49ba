#pragma once

#include <QtGlobal>

// A stretch of a text: where it starts and how many characters it holds.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const TextRange &a, const TextRange &b)
    {
        return a.location == b.location && a.length == b.length;
    }
};
