#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the template list asks of the build tab.
class PeloraFormTemplateListCoordinatorDelegate {
public:
    virtual ~PeloraFormTemplateListCoordinatorDelegate() = default;

    // The rows screen of the template.
    virtual void openTemplate(const std::shared_ptr<CoordinatorClient> &coordinator,
                              const std::optional<QString> &templateName) = 0;
    // The dialog that names a new template.
    virtual void newTemplate(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
