/*
 * Converts between Months and their three-letter names, and from the numbers 1 to 12 into Months.
 */
#include "Months.h"

#include <array>

namespace {

constexpr std::array<const char *, 12> names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

} // namespace

QString textValue(Months month)
{
    const int number = static_cast<int>(month);
    // The names table counts from zero, so MAR (3) reads names[2]. A value outside 1 to 12 gives
    // an empty QString.
    return number >= 1 && number <= 12 ? QString::fromLatin1(names[number - 1]) : QString();
}

std::optional<Months> monthsFromNumber(int number)
{
    if (number < 1 || number > 12)
        return std::nullopt;
    return static_cast<Months>(number);
}
