#pragma once

#include <QJsonObject>
#include <QString>

#include <concepts>
#include <optional>

namespace Tessary {

// A tile of the grid: a plain value with a read-write identifier that can be
// written to and read back from a keyed (JSON) object.
template <typename T>
concept GridUIModel = std::copyable<T> && requires(T tile, const T constTile, const QJsonObject object) {
    { constTile.identifier } -> std::convertible_to<std::optional<QString>>;
    tile.identifier = std::optional<QString>();
    { constTile.encode() } -> std::same_as<QJsonObject>;
    { T::decode(object) } -> std::same_as<std::optional<T>>;
};

} // namespace Tessary
