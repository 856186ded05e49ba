#include "TabThreeCoordinator.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "PeloraPDFDashboardViewController.h"
#include "ViewCoordinator.h"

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

// The PDF list and the new-folder dialog are not part of this version yet:
// each request says what it would open.
void TabThreeCoordinator::showPDFList(const std::shared_ptr<CoordinatorClient> &,
                                      const std::optional<QString> &folderName)
{
    const std::optional<QString> listed = pdfListFolderName(folderName);
    ConsoleLog::print(listed ? QStringLiteral("PDF list of folder \"%1\": not available yet").arg(*listed)
                             : QStringLiteral("PDF list of all folders: not available yet"));
}

void TabThreeCoordinator::createFolder(const std::shared_ptr<CoordinatorClient> &)
{
    ConsoleLog::print(QStringLiteral("New PDF folder dialog: not available yet"));
}
