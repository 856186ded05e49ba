/*
 * Declares the stored letterhead record and the field name each member is stored under.
 */
#pragma once

#include "ObjectRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The company letterhead: a single record, always under the key "Id".
struct CompanyName {
    // Defaults to "Id", so every record built without setting a key carries the same key.
    std::optional<QString> primaryId = QStringLiteral("Id");
    std::optional<QString> companyName;
    std::optional<QString> companyDetail_1;
    std::optional<QString> companyDetail_2;
    std::optional<QString> companyContact;
    std::optional<QString> companyTheme;
    std::optional<QByteArray> companyImage;

    static constexpr const char *objectTypeName = "CompanyName";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    // The texts, not the member names, are the field names handed to the database. The tuple lists
    // every member once, with primaryId matching primaryKey().
    static constexpr auto objectFields()
    {
        using T = CompanyName;
        return std::make_tuple(objectField("primaryId", &T::primaryId), objectField("companyName", &T::companyName),
                               objectField("companyDetail_1", &T::companyDetail_1),
                               objectField("companyDetail_2", &T::companyDetail_2),
                               objectField("companyContact", &T::companyContact),
                               objectField("companyTheme", &T::companyTheme),
                               objectField("companyImage", &T::companyImage));
    }
    // Compares every member, including the image bytes.
    bool operator==(const CompanyName &) const = default;
};
