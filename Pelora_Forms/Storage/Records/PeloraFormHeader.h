#pragma once

#include "ObjectRecord.h"

#include <QString>

#include <optional>

// A read-only projection of PeloraFormEntity: a form's id, name and template,
// without its rows. Lists of forms read this, so they never load rows.
struct PeloraFormHeader {
    std::optional<QString> formId;
    std::optional<QString> formName;
    std::optional<QString> template_;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        using T = PeloraFormHeader;
        return std::make_tuple(objectField("formId", &T::formId), objectField("formName", &T::formName),
                               objectField("template", &T::template_));
    }
};

// Moved in memory as bytes when a list grows (optional texts allow it).
Q_DECLARE_TYPEINFO(PeloraFormHeader, Q_RELOCATABLE_TYPE);
