#pragma once

#include "PeloraRowInputTypes.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// What an entered value is in a spreadsheet, judged by its row's kind: the
// value of a number row that is a number is a number there, a date row's
// date a date, a time row's time a time; everything else is text, kept
// exactly as entered ("01234" stays "01234", "1-2" stays "1-2").
class SpreadsheetValue {
public:
    SpreadsheetValue() = delete;

    enum class Kind { text, number, date, time };

    static Kind kindOf(std::optional<PeloraRowInputTypes> inputType);
    // From a stored row's builder kind title ("Number box", ...).
    static Kind kindOfBuilderRow(const std::optional<QString> &kindTitle);

    // The number in a number row's value: digits, an optional leading minus
    // and at most one decimal separator ("." or the locale's), with no more
    // significant digits than a spreadsheet keeps (15). None otherwise: such
    // a value is written as text, whole.
    static std::optional<double> number(const QString &value, const QLocale &locale = QLocale());
    // The date a date row holds: day, English month abbreviation and year
    // joined by "-" or " " ("5-MAR-2024", "05 Mar 2024"); none otherwise.
    static std::optional<QDate> date(const QString &value);
};
