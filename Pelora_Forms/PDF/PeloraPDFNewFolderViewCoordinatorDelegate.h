#pragma once

#include "CoordinatorClient.h"

#include <memory>

// What the new-folder screen asks of the PDF tab.
class PeloraPDFNewFolderViewCoordinatorDelegate {
public:
    virtual ~PeloraPDFNewFolderViewCoordinatorDelegate() = default;
    // Take the screen away. It may come more than once for one visit (the
    // button, then the screen's disappearance); a repeat does nothing.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
