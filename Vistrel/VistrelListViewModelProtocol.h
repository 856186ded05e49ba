#pragma once

#include "VistrelListUIModel.h"

#include <optional>

namespace Vistrel {

// Where a video list reads its rows, in display order. None and an empty
// list both show no row.
class ListViewModelProtocol {
public:
    virtual ~ListViewModelProtocol() = default;

    virtual std::optional<ListUIModelList> outputModel() const = 0;
    virtual void setOutputModel(std::optional<ListUIModelList> outputModel) = 0;
};

} // namespace Vistrel
