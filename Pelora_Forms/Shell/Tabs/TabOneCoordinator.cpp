#include "TabOneCoordinator.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "PeloraDashboardViewController.h"
#include "ViewCoordinator.h"

void TabOneCoordinator::start()
{
    showDashboard();
}

void TabOneCoordinator::showDashboard()
{
    auto child = ViewCoordinator<PeloraDashboardViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

std::optional<QString> TabOneCoordinator::formListTemplateName(const std::optional<QString> &templateName)
{
    if (templateName == Constants::NavBar::allFormsTitle())
        return std::nullopt;
    return templateName;
}

void TabOneCoordinator::showFormList(const std::shared_ptr<CoordinatorClient> &,
                                     const std::optional<QString> &templateName)
{
    // The forms list screen is not part of this version yet: say which list
    // the tap asks for.
    const std::optional<QString> listed = formListTemplateName(templateName);
    ConsoleLog::print(listed ? QStringLiteral("Forms list of template \"%1\": not available yet").arg(*listed)
                             : QStringLiteral("Forms list of all templates: not available yet"));
}
