#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the row builder asks of the build tab.
class FormBuilderViewCoordinatorDelegate {
public:
    virtual ~FormBuilderViewCoordinatorDelegate() = default;

    // The row is stored: take the builder away.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
