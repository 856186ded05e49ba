#pragma once

#include "MainCoordinateClient.h"
#include "PeloraPDFDashboardCoordinatorDelegate.h"

// The coordinator of the PDF tab: the PDF dashboard is its root.
class TabThreeCoordinator : public MainCoordinateClient, public PeloraPDFDashboardCoordinatorDelegate {
public:
    void start() override;

    void showPDFList(const std::shared_ptr<CoordinatorClient> &coordinator,
                     const std::optional<QString> &folderName) override;
    void createFolder(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // The folder whose PDFs the list shows for a tile's name: none (every
    // folder) for the "All PDFs" title, whatever folder bears it.
    static std::optional<QString> pdfListFolderName(const std::optional<QString> &folderName);

private:
    void showDashboard();
};
