#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>

// What the template picker tells the tab that presented it.
class SelectTemplateViewCoordinatorDelegate {
public:
    virtual ~SelectTemplateViewCoordinatorDelegate() = default;

    // "Next" with a template chosen.
    virtual void templateSelected(const std::shared_ptr<CoordinatorClient> &coordinator,
                                  const QString &templateName) = 0;
    // The picker disappeared, also after templateSelected.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
