/*
 * Answers the settings screens' requests along two routes. Screens with a coordinator of their own
 * follow one pattern: make a ViewCoordinator on the tab's navigation controller with this object
 * as delegate, set up its screen, push it (or start it as root), then add it as a child. It is
 * removed later by close or stampListClosed. Single-view editors are pushed from the asking screen
 * by their push helpers and leave no child. External links are checked by WebAddressPolicy before
 * the desktop opener gets them.
 */
#include "TabFourCoordinator.h"

#include "AWSConfigView.h"
#include "BrandingEditorView.h"
#include "CompanyNameView.h"
#include "CompanyNameViewModel.h"
#include "Constants.h"
#include "ContactUsViewController.h"
#include "EmailView.h"
#include "EmailViewModel.h"
#include "ExternalURLOpener.h"
#include "HostingViewController.h"
#include "PDFFontSizeView.h"
#include "PDFSettingsViewController.h"
#include "SimplePDFViewController.h"
#include "StampView.h"
#include "StampViewModel.h"
#include "StampVistrel.h"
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
    // Without a decorator there is no navigation controller to put the menu on, so nothing starts.
    if (!coordinator())
        return;
    auto child = ViewCoordinator<PDFSettingsViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::showSettings(const std::shared_ptr<CoordinatorClient> &) {}

void TabFourCoordinator::showAWSConfiguration(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    // A new screen and view model at each opening: it lists the folder anew.
    AWSConfigView::push(screen);
}

void TabFourCoordinator::showStampList(const std::shared_ptr<CoordinatorClient> &, ViewController *)
{
    // Same guard as the menu: without a decorator, no stamp list is shown.
    if (!coordinator())
        return;
    auto child = ViewCoordinator<StampVistrel>::make(coordinator()->navigationController(), shared_from_this(),
                                                     PresentationStyle::CurrentContext);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::editStamp(const std::shared_ptr<CoordinatorClient> &, ViewController *screen,
                                   const std::optional<QString> &stampName)
{
    // The name goes to the view model as the stamp to fetch, and to the view as well.
    auto viewModel = std::make_shared<StampViewModel>();
    viewModel->stampNameToFetch = stampName;
    BrandingEditorView::push(screen, new StampView(viewModel, stampName));
}

void TabFourCoordinator::newStamp(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    BrandingEditorView::push(screen, new StampView(std::make_shared<StampViewModel>()));
}

void TabFourCoordinator::stampListClosed(const std::shared_ptr<CoordinatorClient> &child)
{
    // Popped already: the child only goes.
    coordinator()->removeChildCoordinator(child);
}

void TabFourCoordinator::showUserGuide(const std::shared_ptr<CoordinatorClient> &, const QUrl &fileUrl)
{
    auto child = ViewCoordinator<SimplePDFViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    // File and title are set before push, so they are in place before the screen is shown.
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
    // Both legal pages go through showWebPage and differ only in the title and the configured
    // address.
    showWebPage(Constants::Navigation::privacyPolicy(), WebPageConfiguration::addresses().privacyPolicy);
}

void TabFourCoordinator::showTerms(const std::shared_ptr<CoordinatorClient> &)
{
    showWebPage(Constants::Navigation::termsAndConditions(), WebPageConfiguration::addresses().terms);
}

void TabFourCoordinator::showWebPage(const QString &title, const QString &address)
{
    // Uses the same screen type as showContactUs, adding an address; the child leaves again
    // through close.
    auto child = ViewCoordinator<ContactUsViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    child->viewController()->setTitleText(title);
    child->viewController()->setUrl(address);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabFourCoordinator::showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    // A new view model at each opening: it reads the stored letterhead.
    BrandingEditorView::push(screen, new CompanyNameView(std::make_shared<CompanyNameViewModel>()));
}

void TabFourCoordinator::showPDFFontSize(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    // A new view each time: it starts from the stored choice.
    auto *view = new PDFFontSizeView;
    // The choice is stored when the hosting screen disappears; if push returns no hosting screen,
    // there is nothing to connect.
    if (HostingViewController *hosting = HostingViewController::push(screen, view))
        QObject::connect(hosting, &HostingViewController::didDisappear, view, &PDFFontSizeView::storeChoice);
}

void TabFourCoordinator::showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &, ViewController *screen)
{
    BrandingEditorView::push(screen, new EmailView(std::make_shared<EmailViewModel>()));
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
    // An empty configured address, such as an unset store page, is dropped without a message.
    if (address.isEmpty())
        return;
    // The address is parsed strictly, then checked: any non-empty refusal text stops the opening,
    // and the reason goes to the log.
    const QUrl url(address, QUrl::StrictMode);
    const QString refusal = WebAddressPolicy::refusal(url);
    if (!refusal.isEmpty()) {
        qWarning("Not opened: %s", qPrintable(refusal));
        return;
    }
    // A false result means no desktop handler took the address; this is only logged.
    if (!ExternalURLOpener::shared().openURL(url))
        qWarning("Nothing on this desktop opens %s", qPrintable(url.toDisplayString()));
}

void TabFourCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // Reported while it leaves its stack: the pop finds it gone already.
    if (child)
        child->pop();
    coordinator()->removeChildCoordinator(child);
}
