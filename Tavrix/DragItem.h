#pragma once

#include "Model/ListUIModel.h"

namespace Tavrix {

// One item of a drag: the row object that provides the dragged data.
struct DragItem {
    ListUIModelPtr itemProvider;
};

} // namespace Tavrix
