#pragma once

#include "CurrentValueSubject.h"

#include <QString>

// The text of one configuration file, for the viewer.
class JSONDataViewModel {
public:
    // Published: "" at first.
    CurrentValueSubject<QString> jsonText;

    // jsonText := the text of Documents/AWS/<fileName>: UTF-8, or the
    // encoding its byte order mark names. A file that is missing, no
    // regular file, larger than a configuration may be, or no such text
    // leaves jsonText as it was; why is printed. The text itself never is.
    void load(const QString &fileName);
};
