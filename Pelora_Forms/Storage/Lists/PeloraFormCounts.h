#pragma once

#include <QHash>
#include <QString>

// How many forms are saved, in all and per template name (exact, case-sensitive).
// Forms without a template count only in the total.
struct PeloraFormCounts {
    qsizetype total = 0;
    QHash<QString, qsizetype> perTemplate;

    qsizetype count(const QString &templateName) const { return perTemplate.value(templateName); }
};
