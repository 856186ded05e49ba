#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the PDF preview could tell its coordinator. The preview reports
// nothing: leaving it is the navigation stack's own back step, and its
// coordinator leaves the tab by itself when the screen is popped.
class PeloraPDFPreviewViewCoordinatorDelegate {
public:
    virtual ~PeloraPDFPreviewViewCoordinatorDelegate() = default;

    // The preview is closing. Never called.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
