#pragma once

#include <QPointer>

#include <memory>

namespace Tavrix {

// Configures one cell with one row, at once when made. The row is handed to
// the cell as the cell's DataType, or as nothing when it is not one.
template <typename T, typename U> class CellConfigurator {
public:
    CellConfigurator(std::shared_ptr<U> item, T *cell) : item(std::move(item)), cell(cell) { configure(); }
    virtual ~CellConfigurator() = default;

    std::shared_ptr<U> item;
    QPointer<T> cell;

    virtual void configure()
    {
        if (!cell)
            return;
        cell->configure(std::dynamic_pointer_cast<typename T::DataType>(item));
    }
};

} // namespace Tavrix
