#pragma once

#include "CoordinatorClient.h"

#include <memory>

// Told when the rename dialog closes. The list screens that present the
// dialog themselves leave it unset.
class UpdateNameViewCoordinatorDelegate {
public:
    virtual ~UpdateNameViewCoordinatorDelegate() = default;
    virtual void closed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
