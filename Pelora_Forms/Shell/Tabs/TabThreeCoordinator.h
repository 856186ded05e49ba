#pragma once

#include "MainCoordinateClient.h"
#include "PDFListCoordinatorDelegate.h"
#include "PeloraPDFDashboardCoordinatorDelegate.h"
#include "PeloraPDFNewFolderViewCoordinatorDelegate.h"

// The coordinator of the PDF tab: the PDF dashboard is its root; a folder
// tile pushes that folder's PDF list, "+" presents the new-folder screen, a
// listed PDF opens in the preview.
class TabThreeCoordinator : public MainCoordinateClient,
                            public PeloraPDFDashboardCoordinatorDelegate,
                            public PDFListCoordinatorDelegate,
                            public PeloraPDFNewFolderViewCoordinatorDelegate {
public:
    void start() override;

    void showPDFList(const std::shared_ptr<CoordinatorClient> &coordinator,
                     const std::optional<QString> &folderName) override;
    void createFolder(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // The preview of file formId of folder templateName.
    void showPreview(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &templateName,
                     const std::optional<QString> &formId) override;

    // Takes the new-folder screen away; a second call for it does nothing.
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override;

private:
    void showDashboard();
};
