#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the preview viewer could tell its opener; it closes itself and never does.
class PeloraPDFViewCoordinatorDelegate {
public:
    virtual ~PeloraPDFViewCoordinatorDelegate() = default;

    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
