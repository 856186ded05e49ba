#pragma once

#include "CoordinatorClient.h"

#include <memory>

// Told when the password dialog closes. The PDF list, which presents the
// dialog itself, leaves it unset.
class SetPasswordViewCoordinatorDelegate {
public:
    virtual ~SetPasswordViewCoordinatorDelegate() = default;
    virtual void closed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
