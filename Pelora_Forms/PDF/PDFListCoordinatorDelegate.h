#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the PDF list asks of the PDF tab.
class PDFListCoordinatorDelegate {
public:
    virtual ~PDFListCoordinatorDelegate() = default;
    // Open the preview of a file of a folder.
    virtual void showPreview(const std::shared_ptr<CoordinatorClient> &coordinator,
                             const std::optional<QString> &templateName, const std::optional<QString> &formId) = 0;
};
