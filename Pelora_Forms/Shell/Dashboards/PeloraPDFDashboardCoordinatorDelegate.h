#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

// What the PDF dashboard asks of the PDF tab.
class PeloraPDFDashboardCoordinatorDelegate {
public:
    virtual ~PeloraPDFDashboardCoordinatorDelegate() = default;

    // Open the PDFs of the tapped folder.
    virtual void showPDFList(const std::shared_ptr<CoordinatorClient> &coordinator,
                             const std::optional<QString> &folderName) = 0;
    // Ask the user for a new folder.
    virtual void createFolder(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
