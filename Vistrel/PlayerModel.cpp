/*
 * Converts the plain row to and from JSON. encode writes "metaData" only when there is metadata,
 * and decode builds on decodeMetaData, whose ok flag tells a malformed value from an absent one.
 */
#include "PlayerModel.h"

namespace Vistrel {

// Checks at compile time that decode has the form Decodable requires.
static_assert(Decodable<PlayerModel>);

QJsonObject PlayerModel::encode() const
{
    QJsonObject object;
    if (m_metaData)
        object.insert(QStringLiteral("metaData"), encodeMetaData(*m_metaData));
    return object;
}

std::optional<PlayerModel> PlayerModel::decode(const QJsonObject &object)
{
    bool ok = true;
    std::optional<MetaData> metaData = decodeMetaData(object.value(QStringLiteral("metaData")), &ok);
    // Failure is read from ok, not from the optional: an absent key gives nullopt with ok still
    // true.
    if (!ok)
        return std::nullopt;
    return PlayerModel(std::move(metaData));
}

QJsonObject PlayerModel::encodeMetaData(const MetaData &metaData)
{
    QJsonObject object;
    for (auto it = metaData.cbegin(); it != metaData.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

std::optional<MetaData> PlayerModel::decodeMetaData(const QJsonValue &value, bool *ok)
{
    *ok = true;
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject()) {
        *ok = false;
        return std::nullopt;
    }
    MetaData metaData;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One non-string value fails the whole object rather than being skipped; for example,
        // {"videoId": 5} fails.
        if (!it.value().isString()) {
            *ok = false;
            return std::nullopt;
        }
        metaData.insert(it.key(), it.value().toString());
    }
    return metaData;
}

} // namespace Vistrel
