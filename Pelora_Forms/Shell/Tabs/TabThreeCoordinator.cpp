/*
 * Builds and tracks the PDF tab's screens. start makes the PDF dashboard the navigation root, and
 * each delegate report makes a ViewCoordinator for the next screen, gives it its inputs, pushes or
 * presents it and adds it to the tab's child coordinators. In this file only close removes a
 * child, and only one the tab still holds.
 */
#include "TabThreeCoordinator.h"

#include "PDFVistrel.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraPDFNewFolderViewController.h"
#include "PeloraPDFPreviewViewController.h"
#include "ViewCoordinator.h"

#include <algorithm>

void TabThreeCoordinator::start()
{
    showDashboard();
}

void TabThreeCoordinator::showDashboard()
{
    // The dashboard gets the tab as its delegate, so its tile and "+" reports come back here as
    // showPDFList and createFolder.
    auto child = ViewCoordinator<PeloraPDFDashboardViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

void TabThreeCoordinator::showPDFList(const std::shared_ptr<CoordinatorClient> &,
                                      const std::optional<QString> &folderName)
{
    auto child = ViewCoordinator<PDFVistrel>::make(coordinator()->navigationController(), shared_from_this(),
                                                   PresentationStyle::CurrentContext);
    // Before it loads: its title is the folder's.
    child->viewController()->setTemplateName(folderName);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabThreeCoordinator::createFolder(const std::shared_ptr<CoordinatorClient> &)
{
    auto child = ViewCoordinator<PeloraPDFNewFolderViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    // Presented, not pushed: close takes it down with dismiss.
    child->present();
    coordinator()->addChildCoordinator(child);
}

void TabThreeCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // A null child returns before the list is searched.
    if (!child)
        return;
    const auto &children = coordinator()->childCoordinators();
    // The search compares shared_ptr identity, so a child already removed, such as a second close
    // from the same screen, returns here and is neither dismissed nor removed again.
    if (std::find(children.begin(), children.end(), child) == children.end())
        return;
    // Dismissed first, then let go.
    child->dismiss();
    coordinator()->removeChildCoordinator(child);
}

void TabThreeCoordinator::showPreview(const std::shared_ptr<CoordinatorClient> &,
                                      const std::optional<QString> &templateName, const std::optional<QString> &formId)
{
    // The preview reports nothing to the tab: it gets no delegate. It shows
    // a missing or locked file itself.
    auto child = ViewCoordinator<PeloraPDFPreviewViewController>::make(coordinator()->navigationController(), nullptr,
                                                                       PresentationStyle::CurrentContext);
    // Both inputs are set before the push; either may be empty and is passed on as it is.
    child->viewController()->setTemplateName(templateName);
    child->viewController()->setFormId(formId);
    child->push();
    coordinator()->addChildCoordinator(child);
}
