#pragma once

#include "ObjectRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The PDF settings: a single record, stored under "PDF_Settings" (the settings
// store sets the key before saving).
struct PDFSettings {
    std::optional<QByteArray> logoImage;
    std::optional<QString> watermark; // an empty text counts as no watermark
    std::optional<QString> stamp;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PDFSettings";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = PDFSettings;
        return std::make_tuple(objectField("logoImage", &T::logoImage), objectField("watermark", &T::watermark),
                               objectField("stamp", &T::stamp), objectField("primaryId", &T::primaryId));
    }
    bool operator==(const PDFSettings &) const = default;
};
