#pragma once

#include "PeloraRowHeaderTemplate.h"

#include <memory>

class PeloraHeaderUI;

// Picks a row's header view by the model's header kind: the title alone, or
// the title over a subtitle. No model or no kind gives no header.
struct PeloraFormRowHeaderFactory {
    std::unique_ptr<PeloraHeaderUI> make(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader) const;
};
