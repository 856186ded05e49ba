#pragma once

#include <functional>
#include <memory>

namespace Tavrix {

// What the list asks of a cell class: configure fills the cell from its row,
// and gets nullptr when the row cannot be shown as a DataType.
// buttonPressedAction is the cell's own callback for a button inside it; the
// list neither reads nor sets it.
template <typename Data> class DynamicDataCell {
public:
    using DataType = Data;

    virtual ~DynamicDataCell() = default;

    virtual void configure(const std::shared_ptr<DataType> &data) = 0;

    std::function<void(const std::shared_ptr<DataType> &)> buttonPressedAction;
};

} // namespace Tavrix
