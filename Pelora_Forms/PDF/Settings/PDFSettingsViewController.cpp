#include "PDFSettingsViewController.h"

#include "BundleResource.h"
#include "Constants.h"
#include "UiAppearance.h"

PDFSettingsViewController::PDFSettingsViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PDFSettingsViewController"));
}

PDFSettingsViewController::~PDFSettingsViewController() = default;

void PDFSettingsViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    setTitle(Constants::NavBar::settingsTitle());
}

void PDFSettingsViewController::openSetting(const QString &title)
{
    const auto delegate = coordinatorDelegate();
    if (!delegate)
        return;
    const std::shared_ptr<CoordinatorClient> client = coordinator();
    if (title == Constants::Navigation::pdfFontSize()) {
        delegate->showPDFFontSize(client, this);
    } else if (title == Constants::Navigation::companyLetterhead()) {
        delegate->showCompanyLetterhead(client, this);
    } else if (title == Constants::Navigation::emailConfiguration()) {
        delegate->showEmailConfiguration(client, this);
    } else if (title == Constants::Navigation::stamps()) {
        delegate->showStampList(client, this);
    } else if (title == Constants::Navigation::awsS3Configuration()) {
        delegate->showAWSConfiguration(client, this);
    } else if (title == Constants::Navigation::userGuide()) {
        if (const std::optional<QUrl> guide = BundleResource::url(QStringLiteral("manual"), QStringLiteral("pdf")))
            delegate->showUserGuide(client, *guide);
    } else if (title == Constants::Navigation::contactUs()) {
        delegate->showContactUs(client);
    } else if (title == Constants::Navigation::contactUsOnWhatsapp()) {
        delegate->openChat();
    } else if (title == Constants::Navigation::privacyPolicy()) {
        delegate->showPrivacyPolicy(client);
    } else if (title == Constants::Navigation::termsAndConditions()) {
        delegate->showTerms(client);
    } else if (title == Constants::Navigation::updateLatestVersion()) {
        delegate->openStorePage();
    }
}
