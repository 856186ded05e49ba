// The settings menu hands each navigation row's text to its tab by the
// text alone.
#include "BundleResource.h"
#include "Constants.h"
#include "PDFSettingsViewController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Notes each requirement asked for, with whether it got the menu's own
// coordinator and the menu itself.
class RecordingSettingsDelegate : public PDFSettingsViewControllerCoordinatorDelegate {
public:
    // Each requirement name in call order, suffixed " (wrong arguments)" when the coordinator or
    // screen did not match.
    QStringList calls;
    std::shared_ptr<CoordinatorClient> expectedCoordinator;
    ViewController *expectedScreen = nullptr;
    // Holds the URL from the last showUserGuide call so the test can compare it after the loop.
    QUrl guide;

    void showSettings(const std::shared_ptr<CoordinatorClient> &c) override { note("showSettings", c); }
    void showAWSConfiguration(const std::shared_ptr<CoordinatorClient> &c, ViewController *s) override
    {
        note("showAWSConfiguration", c, s);
    }
    void showStampList(const std::shared_ptr<CoordinatorClient> &c, ViewController *s) override
    {
        note("showStampList", c, s);
    }
    void showUserGuide(const std::shared_ptr<CoordinatorClient> &c, const QUrl &url) override
    {
        guide = url;
        note("showUserGuide", c);
    }
    void showContactUs(const std::shared_ptr<CoordinatorClient> &c) override { note("showContactUs", c); }
    void showPrivacyPolicy(const std::shared_ptr<CoordinatorClient> &c) override { note("showPrivacyPolicy", c); }
    void showTerms(const std::shared_ptr<CoordinatorClient> &c) override { note("showTerms", c); }
    void showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &c, ViewController *s) override
    {
        note("showCompanyLetterhead", c, s);
    }
    void showPDFFontSize(const std::shared_ptr<CoordinatorClient> &c, ViewController *s) override
    {
        note("showPDFFontSize", c, s);
    }
    void showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &c, ViewController *s) override
    {
        note("showEmailConfiguration", c, s);
    }
    // These two carry no coordinator, so they are recorded without any check.
    void openStorePage() override { calls.append("openStorePage"); }
    void openChat() override { calls.append("openChat"); }

private:
    // A null screen passes, for requirements that take none. Example: showStampList(client, &menu)
    // records "showStampList", while a different client records "showStampList (wrong arguments)".
    void note(const QString &name, const std::shared_ptr<CoordinatorClient> &c, ViewController *s = nullptr)
    {
        const bool screenOk = !s || s == expectedScreen;
        calls.append(c == expectedCoordinator && screenOk ? name : name + " (wrong arguments)");
    }
};

// A coordinator client that only stands for the menu's own.
class IdleClient : public CoordinatorClient {
public:
    // Every action is empty; only the pointer's identity is compared in note.
    void startAsRoot() override {}
    void push() override {}
    void present() override {}
    void dismiss() override {}
    void pop() override {}
};

} // namespace

// Clearing calls before each case makes every row expect exactly one call or none. "Stamps "
// (trailing space), "stamps" and "Contact" show that matching is on the exact, case-sensitive
// whole text.
TEST(SettingsRouting, EachRowTextReachesItsRequirementAndOthersDoNothing)
{
    PDFSettingsViewController menu;
    auto delegate = std::make_shared<RecordingSettingsDelegate>();
    auto client = std::make_shared<IdleClient>();
    menu.setCoordinator(client);
    menu.setCoordinatorDelegate(delegate);
    // Expectations are pointer identities that note compares against.
    delegate->expectedCoordinator = client;
    delegate->expectedScreen = &menu;

    const struct {
        QString text;
        QString call; // empty: nothing
    } cases[] = {
        {Constants::Navigation::pdfFontSize(), "showPDFFontSize"},
        {Constants::Navigation::companyLetterhead(), "showCompanyLetterhead"},
        {Constants::Navigation::emailConfiguration(), "showEmailConfiguration"},
        {Constants::Navigation::stamps(), "showStampList"},
        {Constants::Navigation::awsS3Configuration(), "showAWSConfiguration"},
        {Constants::Navigation::userGuide(), "showUserGuide"},
        {Constants::Navigation::contactUs(), "showContactUs"},
        {Constants::Navigation::contactUsOnWhatsapp(), "openChat"},
        {Constants::Navigation::privacyPolicy(), "showPrivacyPolicy"},
        {Constants::Navigation::termsAndConditions(), "showTerms"},
        {Constants::Navigation::updateLatestVersion(), "openStorePage"},
        // Not navigation rows, or not exactly a row's text.
        {Constants::Navigation::appVersion(), {}},
        {QString(), {}},
        {"Stamps ", {}},
        {"stamps", {}},
        {"Contact", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        delegate->calls.clear();
        // Routing goes by the text alone; no row widget is involved.
        menu.openSetting(c.text);
        // An empty call stands for an empty list, so any call at all fails the case.
        EXPECT_EQ(delegate->calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
    }
    // The guide is the bundled one.
    EXPECT_EQ(delegate->guide, BundleResource::url("manual", "pdf"));
}

// First a tap with no delegate must do nothing, then a later delegate must not receive it, then
// the menu must not own the delegate.
TEST(SettingsRouting, WithoutADelegateATapDoesNothingAndTheDelegateIsHeldWeakly)
{
    PDFSettingsViewController menu;
    auto client = std::make_shared<IdleClient>();
    menu.setCoordinator(client);
    menu.openSetting(Constants::Navigation::stamps()); // nothing to reach, nothing breaks
    auto delegate = std::make_shared<RecordingSettingsDelegate>();
    delegate->expectedCoordinator = client;
    delegate->expectedScreen = &menu;
    menu.setCoordinatorDelegate(delegate);
    // The tap made without one is not kept for the next delegate.
    EXPECT_EQ(delegate->calls, QStringList());
    menu.openSetting(Constants::Navigation::stamps());
    EXPECT_EQ(delegate->calls, QStringList{"showStampList"});
    // The weak pointer expires on reset only if the menu itself holds no strong reference.
    const std::weak_ptr<RecordingSettingsDelegate> held = delegate;
    delegate.reset();
    EXPECT_TRUE(held.expired()) << "the menu keeps its delegate alive";
    menu.openSetting(Constants::Navigation::stamps()); // gone again: nothing breaks
}
