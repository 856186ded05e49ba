#include "TabFourCoordinator.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "PDFSettingsViewController.h"
#include "SimplePDFViewController.h"
#include "ViewCoordinator.h"

void TabFourCoordinator::start()
{
    showSettingsMenu();
}

void TabFourCoordinator::showSettingsMenu()
{
    if (!coordinator())
        return;
    auto child = ViewCoordinator<PDFSettingsViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::notAvailable(const QString &what)
{
    ConsoleLog::print(QStringLiteral("%1: not available in this build").arg(what));
}

void TabFourCoordinator::showSettings(const std::shared_ptr<CoordinatorClient> &) {}

void TabFourCoordinator::showAWSConfiguration(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::awsS3Configuration());
}

void TabFourCoordinator::showStampList(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::stamps());
}

void TabFourCoordinator::showUserGuide(const std::shared_ptr<CoordinatorClient> &, const QUrl &fileUrl)
{
    auto child = ViewCoordinator<SimplePDFViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    child->viewController()->setFileUrl(fileUrl);
    child->viewController()->setTitleText(Constants::Navigation::userGuide());
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::showContactUs(const std::shared_ptr<CoordinatorClient> &)
{
    notAvailable(Constants::Navigation::contactUs());
}

void TabFourCoordinator::showPrivacyPolicy(const std::shared_ptr<CoordinatorClient> &)
{
    notAvailable(Constants::Navigation::privacyPolicy());
}

void TabFourCoordinator::showTerms(const std::shared_ptr<CoordinatorClient> &)
{
    notAvailable(Constants::Navigation::termsAndConditions());
}

void TabFourCoordinator::showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::companyLetterhead());
}

void TabFourCoordinator::showPDFFontSize(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::pdfFontSize());
}

void TabFourCoordinator::showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::emailConfiguration());
}

void TabFourCoordinator::openStorePage()
{
    notAvailable(Constants::Navigation::updateLatestVersion());
}

void TabFourCoordinator::openChat()
{
    notAvailable(Constants::Navigation::contactUsOnWhatsapp());
}

void TabFourCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // The child is leaving its stack already: only let go.
    coordinator()->removeChildCoordinator(child);
}
