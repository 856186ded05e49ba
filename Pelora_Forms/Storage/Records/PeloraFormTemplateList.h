/*
 * Declares a stored record shape that holds a list of PeloraFormTemplates records under its own
 * primaryId.
 */
#pragma once

#include "PeloraFormTemplates.h"

#include <QList>

// In the schema, though nothing creates, reads or writes it.
struct PeloraFormTemplateList {
    // Each entry holds a title and a primaryId; see PeloraFormTemplates.
    QList<PeloraFormTemplates> templates;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplateList";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = PeloraFormTemplateList;
        return std::make_tuple(objectField("templates", &T::templates), objectField("primaryId", &T::primaryId));
    }
    bool operator==(const PeloraFormTemplateList &) const = default;
};
