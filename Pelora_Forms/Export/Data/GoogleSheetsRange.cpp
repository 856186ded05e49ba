/*
 * Builds A1-notation pieces: column letters, quoted sheet titles and header ranges, and prepares
 * typed text so that Sheets reads it as entered.
 */
#include "GoogleSheetsRange.h"

#include <QRegularExpression>

QString GoogleSheetsRange::columnName(int column)
{
    QString name;
    // Counts in bijective base 26: 1 gives A, 26 gives Z, 27 gives AA, 30 gives AD. Values below 1
    // are taken as 1.
    for (int n = qMax(1, column); n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString GoogleSheetsRange::quotedSheetTitle(const QString &title)
{
    if (title.isEmpty())
        return title;
    QString quoted = title;
    // Doubles each apostrophe and wraps the title in apostrophes: Bob's becomes 'Bob''s'. An empty
    // title stays empty.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString GoogleSheetsRange::headerRange(const QString &sheetTitle, int columns)
{
    return quotedSheetTitle(sheetTitle) + QStringLiteral("!A1:") + columnName(columns) + QLatin1Char('1');
}

QString GoogleSheetsRange::userEnteredText(const QString &value)
{
    static const QRegularExpression signedNumber(QStringLiteral("^[+-](\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?%?$"));
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return value;
    // Sheets drops an apostrophe only in the first place.
    if (value.front() == QLatin1Char('\''))
        return QLatin1Char('\'') + value;
    const QChar first = trimmed.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('@'))
        return QLatin1Char('\'') + value;
    // Signed numbers such as "-5" or "+1,5e3%" pass unchanged; any other text starting with + or
    // -, such as "-abc", gets a leading apostrophe.
    if ((first == QLatin1Char('+') || first == QLatin1Char('-')) && !signedNumber.match(trimmed).hasMatch())
        return QLatin1Char('\'') + value;
    return value;
}
