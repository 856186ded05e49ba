#pragma once

#include <QString>

// The strings table every user-visible text goes through, keyed by the
// English text. A key without an entry comes back unchanged, so a key that
// reads the same in English needs no entry at all.
//
// Tables are Qt Linguist files, Pelora_Forms/Resources/translations/
// peloraforms_<language>.ts, compiled to .qm at build time and embedded in
// the data library (":/translations/"). The table for the system language is
// used, English when there is none for it.
//
// Adding a key: add a <message> to the "PeloraForms" context of
// peloraforms_en.ts (and of any other language file) with the key as
// <source>, a note on where it shows as <extracomment> and the text as
// <translation>; the next build embeds it. Keep <comment> out: Linguist
// treats it as part of the key. A new language is a new
// peloraforms_<language>.ts beside it.
class LocalizationTable {
public:
    // The translation of key, or key itself when the table has none.
    static QString localizedString(const QString &key);

    // Uses the compiled table at qmPath from now on; texts already read keep
    // what they got. False, leaving the current table, when it can't be read.
    static bool loadTable(const QString &qmPath);

    // Back to the table chosen at start: the system language's, else English.
    static void loadDefaultTable();
};

// The one localisation function of the app.
QString localizedString(const QString &key);
