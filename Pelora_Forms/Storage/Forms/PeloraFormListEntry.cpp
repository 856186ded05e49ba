/*
 * Derives list values from an entry: the filled share, and a JSON form that leaves out absent
 * texts.
 */
#include "PeloraFormListEntry.h"

double PeloraFormListEntry::progress() const
{
    // Example: 3 of 4 rows filled gives 0.75; a count of 0 or below gives 0.
    if (rowCount <= 0)
        return 0.0;
    return static_cast<double>(filledRowCount) / static_cast<double>(rowCount);
}

QJsonObject PeloraFormListEntry::encoded() const
{
    QJsonObject object;
    if (formId)
        object.insert(QStringLiteral("formId"), *formId);
    if (formName)
        object.insert(QStringLiteral("formName"), *formName);
    if (template_)
        object.insert(QStringLiteral("template"), *template_);
    object.insert(QStringLiteral("rowCount"), static_cast<qint64>(rowCount));
    object.insert(QStringLiteral("filledRowCount"), static_cast<qint64>(filledRowCount));
    return object;
}
