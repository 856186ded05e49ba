#pragma once

#include <QString>

// A1 notation and cell values as the Sheets API reads them.
class GoogleSheetsRange {
public:
    GoogleSheetsRange() = delete;

    // 1 → "A", 26 → "Z", 27 → "AA", 31 → "AE".
    static QString columnName(int column);
    // The sheet title as a range names it: 'Title', with every ' doubled.
    // The empty title stays empty (no sheet has it).
    static QString quotedSheetTitle(const QString &title);
    // Row 1 of the sheet, from A to the given column: 'Title'!A1:AE1.
    static QString headerRange(const QString &sheetTitle, int columns);
    // A value to be read as if typed by a user that would be taken for a
    // formula (=, +, -, @) or lose its leading apostrophe gets an apostrophe
    // in front, which Sheets takes as "this is text" and does not show.
    // Numbers (also -5 or +2.5) and dates are left to parse.
    static QString userEnteredText(const QString &value);
};
