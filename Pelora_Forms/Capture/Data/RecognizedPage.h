#pragma once

#include <QString>
#include <QStringList>

// What text recognition made of one page: its lines, top to bottom (none
// when the page has no text), or why it could not be read at all.
struct RecognizedPage {
    QStringList lines;
    QString failure; // empty when the page was read

    bool failed() const { return !failure.isEmpty(); }
};
