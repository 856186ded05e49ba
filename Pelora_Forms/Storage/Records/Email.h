/*
 * Declares the stored e-mail defaults record and the field name of each member.
 */
#pragma once

#include "ObjectRecord.h"

#include <QString>

#include <optional>

// The e-mail defaults every PDF mail starts with: a single record under "Id".
struct Email {
    // Defaults to "Id", so records built without setting a key all carry the same key.
    std::optional<QString> primaryId = QStringLiteral("Id");
    std::optional<QString> subject;
    std::optional<QString> emailTo;
    std::optional<QString> emailCC;
    std::optional<QString> emailBody;

    static constexpr const char *objectTypeName = "Email";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    // Lists each of the five members once, paired with its stored field name; primaryId is the one
    // that primaryKey() names.
    static constexpr auto objectFields()
    {
        using T = Email;
        return std::make_tuple(objectField("primaryId", &T::primaryId), objectField("subject", &T::subject),
                               objectField("emailTo", &T::emailTo), objectField("emailCC", &T::emailCC),
                               objectField("emailBody", &T::emailBody));
    }
    bool operator==(const Email &) const = default;
};
