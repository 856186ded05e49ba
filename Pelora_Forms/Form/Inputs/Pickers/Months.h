#pragma once

#include <QString>

#include <optional>

// The months of the date row's value, by their number in the year. A month's
// text is its name ("JAN" to "DEC"); the date row writes it untranslated.
enum class Months {
    JAN = 1,
    FEB,
    MAR,
    APR,
    MAY,
    JUN,
    JUL,
    AUG,
    SEP,
    OCT,
    NOV,
    DEC,
};

QString textValue(Months month);

// None for a number outside 1 to 12.
std::optional<Months> monthsFromNumber(int number);
