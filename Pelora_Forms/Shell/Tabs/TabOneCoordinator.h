#pragma once

#include "MainCoordinateClient.h"
#include "PeloraDashboardCoordinatorDelegate.h"

// The coordinator of the forms tab: the forms dashboard is its root.
class TabOneCoordinator : public MainCoordinateClient, public PeloraDashboardCoordinatorDelegate {
public:
    void start() override;

    void showFormList(const std::shared_ptr<CoordinatorClient> &coordinator,
                      const std::optional<QString> &templateName) override;

    // The template whose forms the list shows for a tile's name: none (all
    // templates) for the "All Forms" title, whatever template bears it.
    static std::optional<QString> formListTemplateName(const std::optional<QString> &templateName);

private:
    void showDashboard();
};
