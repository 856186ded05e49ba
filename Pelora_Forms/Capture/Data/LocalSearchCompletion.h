#pragma once

#include "TextRange.h"

#include <QList>
#include <QString>

// One completion of what is being typed: a title over a subtitle, with the
// parts of each that match the typed text, and the query a search for it
// sends.
struct LocalSearchCompletion {
    QString title;
    QString subtitle;
    QList<TextRange> titleHighlightRanges;
    QList<TextRange> subtitleHighlightRanges;
    QString query;
};
