#pragma once

// Named after the framework too: the list frameworks have their own
// DynamicDataCell and headers are included by bare file name.

#include <functional>
#include <optional>

namespace Tessary {

// What the grid asks of a cell class: it is configured with its tile each
// time the grid (re)loads. buttonPressedAction is the cell's own callback for
// a button inside it; the grid stores nothing there and never calls it.
template <typename Data>
class DynamicDataCell {
public:
    using DataType = Data;

    virtual ~DynamicDataCell() = default;

    virtual void configure(const std::optional<DataType> &data) = 0;

    std::function<void(const std::optional<DataType> &)> buttonPressedAction;
};

} // namespace Tessary
