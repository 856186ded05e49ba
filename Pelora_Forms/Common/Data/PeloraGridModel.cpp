/*
 * Converts a grid tile to and from JSON by walking one table that pairs each key with its optional
 * text member, so encode and decode cover the same four fields in the same order.
 */
#include "PeloraGridModel.h"

#include <QDebug>
#include <QJsonValue>

namespace {

struct Field {
    const char *key;
    std::optional<QString> PeloraGridModel::*member;
};

// A field added here takes part in both directions; each member must be a std::optional<QString>.
constexpr Field fields[] = {
    {"identifier", &PeloraGridModel::identifier},
    {"name", &PeloraGridModel::name},
    {"templateName", &PeloraGridModel::templateName},
    {"count", &PeloraGridModel::count},
};

} // namespace

QJsonObject PeloraGridModel::encode() const
{
    QJsonObject object;
    for (const Field &field : fields)
        if (const auto &value = this->*field.member)
            object.insert(QLatin1String(field.key), *value);
    return object;
}

std::optional<PeloraGridModel> PeloraGridModel::decode(const QJsonObject &object)
{
    PeloraGridModel model;
    for (const Field &field : fields) {
        const QJsonValue value = object.value(QLatin1String(field.key));
        // Absent and null keys both clear the field, so decoding an empty object gives all four
        // fields absent, overriding the identifier default.
        if (value.isUndefined() || value.isNull()) {
            model.*field.member = std::nullopt;
        } else if (value.isString()) {
            model.*field.member = value.toString();
        } else {
            qWarning().noquote() << "PeloraGridModel: the value of" << field.key << "is not a text";
            return std::nullopt;
        }
    }
    return model;
}
