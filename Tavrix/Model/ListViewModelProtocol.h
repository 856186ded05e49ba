#pragma once

#include "ListUIModel.h"

#include <QList>

#include <optional>

namespace Tavrix {

// Where a list reads its rows: outputModel, in display order. The list reads
// it at each configureTable; absent shows no rows, like the empty list.
class ListViewModelProtocol {
public:
    virtual ~ListViewModelProtocol() = default;

    virtual std::optional<QList<ListUIModelPtr>> outputModel() const = 0;
    virtual void setOutputModel(std::optional<QList<ListUIModelPtr>> outputModel) = 0;
};

} // namespace Tavrix
