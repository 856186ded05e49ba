#pragma once

// Named after the framework: the table list has its own DynamicDataCell and
// headers are included by bare file name.

#include <functional>
#include <memory>

namespace Vistrel {

// What the video list asks of a cell class. Data is the row type the cell
// shows (a ListUIModel or a type implementing it); configure gets nothing
// when a row is not a Data. The list calls configure and play, and pause
// when a cell leaves the screen; seekToStart and buttonPressedAction are the
// cell's own.
template <typename Data> class DynamicDataCell {
public:
    using DataType = Data;

    virtual ~DynamicDataCell() = default;

    virtual void configure(std::shared_ptr<const DataType> data) = 0;

    std::function<void(std::shared_ptr<const DataType>)> buttonPressedAction;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekToStart() = 0;
};

} // namespace Vistrel
