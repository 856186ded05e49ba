/*
 * Declares the stored record for a stamp, covering its picture, action text, the person and
 * company it names and a theme, together with the field name each member is stored under.
 */
#pragma once

#include "ObjectRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One stamp for PDF documents, keyed by its action text.
struct Stamp {
    std::optional<QString> stampName;
    std::optional<QByteArray> stampImage; // JPEG
    std::optional<QString> stampAction;
    std::optional<QString> stampedByName;
    std::optional<QString> stampedByDesignation;
    std::optional<QString> stampedByCompanyName;
    std::optional<QString> stampTheme;

    static constexpr const char *objectTypeName = "Stamp";
    // The key is stampName, so two stamps with the same stampName share one key whatever their
    // action text.
    static QString primaryKey() { return QStringLiteral("stampName"); }
    static constexpr auto objectFields()
    {
        using T = Stamp;
        // Lists all seven members, each once, paired with its stored field name.
        return std::make_tuple(objectField("stampName", &T::stampName), objectField("stampImage", &T::stampImage),
                               objectField("stampAction", &T::stampAction),
                               objectField("stampedByName", &T::stampedByName),
                               objectField("stampedByDesignation", &T::stampedByDesignation),
                               objectField("stampedByCompanyName", &T::stampedByCompanyName),
                               objectField("stampTheme", &T::stampTheme));
    }
    // Compares every member, including the image bytes, so two stamps differing only in their
    // picture are unequal.
    bool operator==(const Stamp &) const = default;
};
