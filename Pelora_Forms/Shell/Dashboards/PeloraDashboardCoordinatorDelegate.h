#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the forms dashboard asks of the forms tab.
class PeloraDashboardCoordinatorDelegate {
public:
    virtual ~PeloraDashboardCoordinatorDelegate() = default;

    // Open the forms of the tapped tile's template; the "All Forms" tile
    // passes none (the forms of every template).
    virtual void showFormList(const std::shared_ptr<CoordinatorClient> &coordinator,
                              const std::optional<QString> &templateName) = 0;
};
