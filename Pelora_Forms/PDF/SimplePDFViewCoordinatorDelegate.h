#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the user guide screen tells the settings tab.
class SimplePDFViewCoordinatorDelegate {
public:
    virtual ~SimplePDFViewCoordinatorDelegate() = default;

    // The screen is leaving the navigation stack.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
