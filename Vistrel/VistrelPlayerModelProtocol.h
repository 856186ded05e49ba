#pragma once

#include "VideoMetaDataKeys.h"

#include <QJsonObject>

#include <optional>

namespace Vistrel {

// A video and what a cell shows with it, as metadata (VideoMetaDataKeys.h).
// Written to a keyed (JSON) object by encode(); each implementing type reads
// itself back with a static decode(const QJsonObject &) returning an
// optional of itself (see Decodable below).
class PlayerModelProtocol {
public:
    virtual ~PlayerModelProtocol() = default;

    virtual std::optional<MetaData> metaData() const = 0;
    virtual void setMetaData(std::optional<MetaData> metaData) = 0;

    virtual QJsonObject encode() const = 0;
};

// The reading half of the keyed coding, which an interface can't declare.
template <typename T>
concept Decodable = requires(const QJsonObject object)
{
    {
        T::decode(object)
        } -> std::same_as<std::optional<T>>;
};

} // namespace Vistrel
