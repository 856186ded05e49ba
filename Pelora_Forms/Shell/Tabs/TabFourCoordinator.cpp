#include "TabFourCoordinator.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "ContactUsViewController.h"
#include "ExternalURLOpener.h"
#include "HostingViewController.h"
#include "PDFFontSizeView.h"
#include "PDFSettingsViewController.h"
#include "SimplePDFViewController.h"
#include "ViewCoordinator.h"
#include "WebAddressPolicy.h"
#include "WebPageConfiguration.h"

#include <QUrl>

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
    // No address: the screen shows its default page.
    auto child = ViewCoordinator<ContactUsViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    child->viewController()->setTitleText(Constants::Navigation::contactUs());
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::showPrivacyPolicy(const std::shared_ptr<CoordinatorClient> &)
{
    showWebPage(Constants::Navigation::privacyPolicy(), WebPageConfiguration::addresses().privacyPolicy);
}

void TabFourCoordinator::showTerms(const std::shared_ptr<CoordinatorClient> &)
{
    showWebPage(Constants::Navigation::termsAndConditions(), WebPageConfiguration::addresses().terms);
}

void TabFourCoordinator::showWebPage(const QString &title, const QString &address)
{
    auto child = ViewCoordinator<ContactUsViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    child->viewController()->setTitleText(title);
    child->viewController()->setUrl(address);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::companyLetterhead());
}

void TabFourCoordinator::showPDFFontSize(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    // A new view each time: it starts from the stored choice.
    auto *view = new PDFFontSizeView;
    if (HostingViewController *hosting = HostingViewController::push(screen, view))
        QObject::connect(hosting, &HostingViewController::didDisappear, view, &PDFFontSizeView::storeChoice);
}

void TabFourCoordinator::showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    notAvailable(Constants::Navigation::emailConfiguration());
}

void TabFourCoordinator::openStorePage()
{
    openExternalURL(WebPageConfiguration::addresses().storePage);
}

void TabFourCoordinator::openChat()
{
    openExternalURL(WebPageConfiguration::addresses().chat);
}

void TabFourCoordinator::openExternalURL(const QString &address)
{
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::StrictMode);
    const QString refusal = WebAddressPolicy::refusal(url);
    if (!refusal.isEmpty()) {
        qWarning("Not opened: %s", qPrintable(refusal));
        return;
    }
    ExternalURLOpener::shared().openURL(url);
}

void TabFourCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // Reported while it leaves its stack: the pop finds it gone already.
    if (child)
        child->pop();
    coordinator()->removeChildCoordinator(child);
}
