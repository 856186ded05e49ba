#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the web-page screen tells the settings tab.
class ContactUsViewCoordinatorDelegate {
public:
    virtual ~ContactUsViewCoordinatorDelegate() = default;

    // The screen is leaving the navigation stack (popped).
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
