#include "TabThreeCoordinator.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "DocumentPresenter.h"
#include "DocumentsHandler.h"
#include "PDFVistrel.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraPDFNewFolderViewController.h"
#include "ViewCoordinator.h"

#include <algorithm>

void TabThreeCoordinator::start()
{
    showDashboard();
}

void TabThreeCoordinator::showDashboard()
{
    auto child = ViewCoordinator<PeloraPDFDashboardViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

std::optional<QString> TabThreeCoordinator::pdfListFolderName(const std::optional<QString> &folderName)
{
    if (folderName == Constants::NavBar::allPDFsTitle())
        return std::nullopt;
    return folderName;
}

void TabThreeCoordinator::showPDFList(const std::shared_ptr<CoordinatorClient> &,
                                      const std::optional<QString> &folderName)
{
    auto child = ViewCoordinator<PDFVistrel>::make(coordinator()->navigationController(), shared_from_this(),
                                                   PresentationStyle::CurrentContext);
    // Before it loads: its title is the folder's.
    child->viewController()->setTemplateName(pdfListFolderName(folderName));
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabThreeCoordinator::createFolder(const std::shared_ptr<CoordinatorClient> &)
{
    auto child = ViewCoordinator<PeloraPDFNewFolderViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->present();
    coordinator()->addChildCoordinator(child);
}

void TabThreeCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    if (!child)
        return;
    const auto &children = coordinator()->childCoordinators();
    if (std::find(children.begin(), children.end(), child) == children.end())
        return;
    child->dismiss();
    coordinator()->removeChildCoordinator(child);
}

void TabThreeCoordinator::showPreview(const std::shared_ptr<CoordinatorClient> &,
                                      const std::optional<QString> &templateName, const std::optional<QString> &formId)
{
    NavigationController *navigation = coordinator()->navigationController();
    const std::optional<QString> path =
        templateName && formId ? DocumentsHandler::filePath(*formId, *templateName) : std::nullopt;
    if (path && DocumentPresenter::shared().presentDocument(navigation, *path))
        return;
    ConsoleLog::print(
        QStringLiteral("PDF not shown: %1 in %2")
            .arg(formId.value_or(QStringLiteral("<none>")), templateName.value_or(QStringLiteral("<none>"))));
    auto *alert = new AlertController(QStringLiteral("Error"), QStringLiteral("The PDF could not be opened."));
    alert->addAction(QStringLiteral("OK"));
    navigation->present(alert);
}
