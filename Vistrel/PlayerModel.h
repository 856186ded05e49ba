#pragma once

#include "VistrelPlayerModelProtocol.h"

#include <QJsonValue>

namespace Vistrel {

// The plain video row: metadata and nothing else. JSON: one object whose
// only key, "metaData", is written when there is metadata and holds an
// object of strings.
class PlayerModel : public PlayerModelProtocol {
public:
    PlayerModel() = default;
    explicit PlayerModel(std::optional<MetaData> metaData) : m_metaData(std::move(metaData)) {}

    std::optional<MetaData> metaData() const override { return m_metaData; }
    void setMetaData(std::optional<MetaData> metaData) override { m_metaData = std::move(metaData); }

    QJsonObject encode() const override;
    // None when the object is not one: "metaData" present (and not null)
    // but not an object of strings.
    static std::optional<PlayerModel> decode(const QJsonObject &object);

    // The metadata coding, shared with every row type that carries it.
    static QJsonObject encodeMetaData(const MetaData &metaData);
    // Absent or null reads as no metadata; anything but an object of strings
    // makes the whole read fail (ok is set to false).
    static std::optional<MetaData> decodeMetaData(const QJsonValue &value, bool *ok);

    friend bool operator==(const PlayerModel &a, const PlayerModel &b) { return a.m_metaData == b.m_metaData; }

private:
    std::optional<MetaData> m_metaData;
};

} // namespace Vistrel
