#pragma once

#include "PeloraFormTemplate.h"

// One filled row: the entered value and a private copy of its template row,
// stored under the same key.
struct PeloraFormRowEntity {
    std::optional<PeloraFormTemplate> rowTemplate;
    std::optional<QString> checkedInValue;
    QList<QString> checkedInValues; // never written; always empty
    std::optional<QString> primaryId;
    std::optional<QString> templateName; // never written; always absent

    static constexpr const char *objectTypeName = "PeloraFormRowEntity";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = PeloraFormRowEntity;
        return std::make_tuple(objectField("rowTemplate", &T::rowTemplate),
                               objectField("checkedInValue", &T::checkedInValue),
                               objectField("checkedInValues", &T::checkedInValues),
                               objectField("primaryId", &T::primaryId), objectField("templateName", &T::templateName));
    }
    bool operator==(const PeloraFormRowEntity &) const = default;
};
