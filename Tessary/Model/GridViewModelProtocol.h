#pragma once

#include <QList>

#include <optional>

namespace Tessary {

// Where a grid reads its tiles: outputModel, in display order. None and an
// empty list both show no tile.
template <typename Tile>
class GridViewModelProtocol {
public:
    virtual ~GridViewModelProtocol() = default;

    virtual std::optional<QList<Tile>> outputModel() const = 0;
    virtual void setOutputModel(std::optional<QList<Tile>> outputModel) = 0;
};

} // namespace Tessary
