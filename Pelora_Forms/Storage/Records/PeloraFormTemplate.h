#pragma once

#include "ObjectRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One row of a template, or the private copy of a template row kept inside a
// filled row. A template is the set of rows sharing one templateName.
struct PeloraFormTemplate {
    std::optional<QString> inputType;
    std::optional<QString> title;
    QList<QByteArray> imageAttachments;
    std::optional<QString> defaultValue; // never written; always absent
    QList<QString> options;
    std::optional<QString> primaryId;
    std::optional<QString> templateName;
    std::optional<QString> isMandatory;
    std::optional<QString> videoData;
    // A template row's place in its template, a number the store keeps
    // (rows stored before places were kept have none and come first). Only
    // the rows that move get a new one, so a new order touches those alone.
    std::optional<QString> position;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = PeloraFormTemplate;
        return std::make_tuple(objectField("inputType", &T::inputType), objectField("title", &T::title),
                               objectField("imageAttachments", &T::imageAttachments),
                               objectField("defaultValue", &T::defaultValue), objectField("options", &T::options),
                               objectField("primaryId", &T::primaryId), objectField("templateName", &T::templateName),
                               objectField("isMandatory", &T::isMandatory), objectField("videoData", &T::videoData),
                               objectField("position", &T::position));
    }
    bool operator==(const PeloraFormTemplate &) const = default;
};
