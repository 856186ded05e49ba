#pragma once

#include "PeloraFormRowEntity.h"

// One filled form: its rows in display order. The stored field "template" is
// `template_` here (a C++ keyword otherwise).
struct PeloraFormEntity {
    QList<PeloraFormRowEntity> rowEntities;
    std::optional<QString> formId;
    std::optional<QString> formName;
    std::optional<QString> template_;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        using T = PeloraFormEntity;
        return std::make_tuple(objectField("rowEntities", &T::rowEntities), objectField("formId", &T::formId),
                               objectField("formName", &T::formName), objectField("template", &T::template_));
    }
    bool operator==(const PeloraFormEntity &) const = default;
};
