#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the rows screen of a template asks of the build tab.
class FormTemplateCoordinatorDelegate {
public:
    virtual ~FormTemplateCoordinatorDelegate() = default;

    // The row builder for a new row of the template. isVideoAlreadyPresent:
    // the template has an "Add video" row already.
    virtual void addRow(const std::shared_ptr<CoordinatorClient> &coordinator,
                        const std::optional<QString> &templateName, bool isVideoAlreadyPresent) = 0;
    // The row builder for the stored row keyed templateId; templateName is
    // the row's title (the builder takes the template from the stored row).
    virtual void editRow(const std::shared_ptr<CoordinatorClient> &coordinator,
                         const std::optional<QString> &templateName, const std::optional<QString> &templateId,
                         bool isVideoAlreadyPresent) = 0;
};
