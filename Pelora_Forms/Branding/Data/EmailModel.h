#pragma once

#include <QString>
#include <QStringList>

// The stored e-mail defaults a PDF mail starts with. Read from the store at
// each call, so a change on the e-mail settings screen counts for the next
// mail. Without a record the texts are empty and the lists hold nothing.
class EmailModel {
public:
    EmailModel() = delete;

    static QString subject();
    // The recipients text split at ",", as typed.
    static QStringList emailTo();
    static QStringList emailCC();
    static QString emailBody();
};
