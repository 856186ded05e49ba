#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>

// What the new-template dialog asks of the build tab.
class TemplateNameViewCoordinatorDelegate {
public:
    virtual ~TemplateNameViewCoordinatorDelegate() = default;

    // A valid name was entered: the dialog goes, the new template's rows come.
    virtual void templateNamed(const std::shared_ptr<CoordinatorClient> &coordinator, const QString &templateName) = 0;
    // The dialog is closing (its back button, or it is being taken down); it
    // may come more than once, also after templateNamed.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
