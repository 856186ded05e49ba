/*
 * Declares a stored record shape with just a title and a primaryId.
 */
#pragma once

#include "ObjectRecord.h"

#include <QString>

#include <optional>

// In the schema, though nothing creates, reads or writes it.
struct PeloraFormTemplates {
    std::optional<QString> title;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplates";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    // Pairs both members with their stored field names; primaryId is the key that primaryKey()
    // names.
    static constexpr auto objectFields()
    {
        using T = PeloraFormTemplates;
        return std::make_tuple(objectField("title", &T::title), objectField("primaryId", &T::primaryId));
    }
    bool operator==(const PeloraFormTemplates &) const = default;
};
