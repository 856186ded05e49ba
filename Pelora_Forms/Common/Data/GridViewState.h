#pragma once

#include "IndexPath.h"
#include "ReduxState.h"

#include <optional>

// The grid store's state: what the last deletion reported.
class GridViewState : public ReduxState {
public:
    bool didSelectedState = false;
    std::optional<IndexPath> indexPath;
};
