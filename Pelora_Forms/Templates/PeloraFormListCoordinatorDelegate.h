#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the list of filled forms asks of the forms tab.
class PeloraFormListCoordinatorDelegate {
public:
    virtual ~PeloraFormListCoordinatorDelegate() = default;

    // A new form of that template (none: a form without template).
    virtual void newForm(const std::shared_ptr<CoordinatorClient> &coordinator,
                         const std::optional<QString> &templateName) = 0;
    // The saved form with that id; the id comes first.
    virtual void openForm(const QString &formId, const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    // A template has to be chosen before a new form can start.
    virtual void selectTemplate(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
