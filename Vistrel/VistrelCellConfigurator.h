#pragma once

#include "VistrelListUIModel.h"

#include <QPointer>

#include <memory>

namespace Vistrel {

// Pairs a row with the cell that shows it and configures the cell at once:
// with the row when it is a T::DataType, with nothing when it is not.
template <typename T, typename U> class CellConfigurator {
public:
    CellConfigurator(ListUIModelItem item, T *cell) : item(std::move(item)), cell(cell) { configure(); }

    ListUIModelItem item;
    QPointer<T> cell;

    void configure()
    {
        if (!cell)
            return;
        cell->configure(std::dynamic_pointer_cast<const typename T::DataType>(item));
    }
};

} // namespace Vistrel
