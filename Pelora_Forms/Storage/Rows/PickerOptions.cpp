/*
 * Cleans option lists. fromText splits at every comma and hands the pieces to cleaned, which trims
 * each one and drops the empty ones; " Lorem,,Ipsium " gives ["Lorem", "Ipsium"].
 */
#include "PickerOptions.h"

QStringList PickerOptions::cleaned(const QStringList &options)
{
    QStringList kept;
    kept.reserve(options.size());
    for (const QString &option : options) {
        const QString trimmed = option.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

QStringList PickerOptions::fromText(const QString &text)
{
    return cleaned(text.split(QLatin1Char(',')));
}
