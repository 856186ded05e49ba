/*
 * Builds the text keys of template rows, form ids and form rows by joining their parts with
 * underscores, and picks the first free form id by testing candidates in turn.
 */
#include "RecordKeys.h"

QString RecordKeys::templateRowKey(const QString &title, const QString &templateName)
{
    return templateRowPrefix() + QLatin1Char('_') + title + QLatin1Char('_') + templateName;
}

std::optional<QString> RecordKeys::templateRowKey(const PeloraFormTemplate &row)
{
    if (!row.title || !row.templateName)
        return std::nullopt;
    return templateRowKey(*row.title, *row.templateName);
}

bool RecordKeys::isTemplateRowKey(const std::optional<QString> &key)
{
    return key && key->startsWith(templateRowPrefix());
}

QString RecordKeys::formIdBase(const std::optional<QString> &templateName, const QString &timestamp)
{
    return templateName.value_or(QStringLiteral("PeloraForm")) + QLatin1Char('_') + timestamp;
}

QString RecordKeys::uniqueFormId(const QString &base, const std::function<bool(const QString &)> &isTaken)
{
    if (!isTaken(base))
        return base;
    // Numbering starts at 2, so the bare base counts as the first: with base "X_05Mar2024_142233",
    // if both it and "X_05Mar2024_142233_2" are taken, the answer is "X_05Mar2024_142233_3".
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n);
        if (!isTaken(candidate))
            return candidate;
    }
}

QString RecordKeys::rowKey(const QString &formId, const QString &rowTitle)
{
    return formId + QLatin1Char('_') + rowTitle;
}
