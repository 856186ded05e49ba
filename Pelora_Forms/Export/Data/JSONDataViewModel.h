#pragma once

#include "CurrentValueSubject.h"

#include <QString>

// The text of one configuration file, for the viewer.
class JSONDataViewModel {
public:
    // Published: "" at first.
    CurrentValueSubject<QString> jsonText;
    // Why the file is not shown, for the viewer to say; "" while it is.
    CurrentValueSubject<QString> problem;

    // jsonText := the text of Documents/AWS/<fileName>: UTF-8, or the
    // encoding its byte order mark names. A file that is missing, no
    // regular file, larger than a configuration may be, or no such text
    // (Latin-1, say) leaves jsonText as it was; why is printed and
    // published on problem. The text itself is never printed.
    void load(const QString &fileName);
};
