/*
 * Decides how an exported value goes into a sheet cell. kindOf and kindOfBuilderRow map a row's
 * input type, or its stored builder title, to one of four kinds. number and date turn the entered
 * text into a typed value only when it has a strict shape; anything else returns none, so the
 * caller keeps the value as text exactly as entered.
 */
#include "SpreadsheetValue.h"

#include "Constants.h"

#include <QRegularExpression>

namespace {

// A value with more significant digits than this would be rounded by the spreadsheet, so number
// leaves it as text.
constexpr int maxSignificantDigits = 15;

} // namespace

SpreadsheetValue::Kind SpreadsheetValue::kindOf(std::optional<PeloraRowInputTypes> inputType)
{
    if (!inputType)
        return Kind::text;
    // Only these four input types get a kind other than text; every other type falls through to
    // text.
    switch (*inputType) {
    case PeloraRowInputTypes::NumericTextField:
    case PeloraRowInputTypes::Stepper:
        return Kind::number;
    case PeloraRowInputTypes::DatePicker:
        return Kind::date;
    case PeloraRowInputTypes::TimePicker:
        return Kind::time;
    default:
        return Kind::text;
    }
}

SpreadsheetValue::Kind SpreadsheetValue::kindOfBuilderRow(const std::optional<QString> &kindTitle)
{
    // The builder titles of the kinds above (FormsUtility::inputType maps
    // them alike), compared directly: an export asks once per value.
    using Rows = Constants::BuilderRows;
    if (!kindTitle)
        return Kind::text;
    if (*kindTitle == Rows::numberBox() || *kindTitle == Rows::counterButton())
        return Kind::number;
    if (*kindTitle == Rows::datePicker())
        return Kind::date;
    if (*kindTitle == Rows::timerPicker())
        return Kind::time;
    return Kind::text;
}

std::optional<double> SpreadsheetValue::number(const QString &value, const QLocale &locale)
{
    // Capture 1 holds the whole digits and capture 2 the fraction digits; a minus may only lead,
    // and spaces, exponents and grouping never match. "-12,50" matches with "12" and "50";
    // "1,234,5" does not match at all.
    static const QRegularExpression shape(QStringLiteral("^-?([0-9]+)(?:[.,]([0-9]+))?$"));
    const QRegularExpressionMatch match = shape.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    // With no fraction capturedStart(2) is -1, so this is -2 and the separator test is skipped; a
    // leading digit is required, so a real separator sits at index 1 or later.
    const qsizetype separatorAt = match.capturedStart(2) - 1;
    if (separatorAt > 0) {
        const QChar separator = value.at(separatorAt);
        // A "," is a decimal separator only where the locale says so: in
        // English "1,234" is a thousand and more, which is left as text.
        if (separator != QLatin1Char('.') && locale.decimalPoint() != QString(separator))
            return std::nullopt;
    }
    // Significant digits are counted without sign or separator and without leading or trailing
    // zeros: "000120.500" gives "120500", then "1205", four digits. A lone "0" is kept by the size
    // check.
    QString digits = match.captured(1) + match.captured(2);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.size() > maxSignificantDigits)
        return std::nullopt;
    // The separator becomes "." and the C locale parses it, so "3,5" under a locale with a decimal
    // comma reads as 3.5 whatever the system locale.
    QString plain = value;
    if (separatorAt > 0)
        plain[separatorAt] = QLatin1Char('.');
    bool ok = false;
    const double number = QLocale::c().toDouble(plain, &ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<QDate> SpreadsheetValue::date(const QString &value)
{
    // The backreference makes both separators the same: "5-MAR-2024" and "05 Mar 2024" match,
    // "5-MAR 2024" does not. Month letters may be in any case; they are uppercased before lookup.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})([- ])([A-Za-z]{3})\\2([0-9]{4})$"));
    static const QStringList months = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                       QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                       QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                       QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    const QRegularExpressionMatch match = shape.match(value.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // indexOf gives -1 for an unknown abbreviation; the check below rejects that, and also
    // impossible days such as "31-FEB-2024", for which QDate is invalid.
    const qsizetype month = months.indexOf(match.captured(3).toUpper());
    const QDate date(match.captured(4).toInt(), int(month) + 1, match.captured(1).toInt());
    if (month < 0 || !date.isValid())
        return std::nullopt;
    return date;
}
