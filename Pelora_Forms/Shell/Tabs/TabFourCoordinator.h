#pragma once

#include "ContactUsViewCoordinatorDelegate.h"
#include "MainCoordinateClient.h"
#include "PDFSettingsViewControllerCoordinatorDelegate.h"
#include "SimplePDFViewCoordinatorDelegate.h"
#include "StampListCoordinatorDelegate.h"

#include <QString>

// The coordinator of the settings tab: the settings menu is its root. The
// user guide and the web pages are pushed through child coordinators, let
// go when they report their closing, and so is the stamp list, let go when it
// is popped; the single-view settings screens (letterhead, e-mail, the stamp
// editor, text size, cloud configuration) are pushed in a hosting screen on
// the asking screen's stack and leave no child behind.
// The store page and the chat link are handed to the desktop.
class TabFourCoordinator : public MainCoordinateClient,
                           public PDFSettingsViewControllerCoordinatorDelegate,
                           public SimplePDFViewCoordinatorDelegate,
                           public ContactUsViewCoordinatorDelegate,
                           public StampListCoordinatorDelegate {
public:
    void start() override;

    // Settings menu.
    void showSettings(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    void showAWSConfiguration(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    void showStampList(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    void showUserGuide(const std::shared_ptr<CoordinatorClient> &coordinator, const QUrl &fileUrl) override;
    void showContactUs(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    void showPrivacyPolicy(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    void showTerms(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    void showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    void showPDFFontSize(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    void showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    void openStorePage() override;
    void openChat() override;

    // Stamp list: the editor on the stored stamp of that name, or on a new one.
    void editStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen,
                   const std::optional<QString> &stampName) override;
    void newStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override;
    // The list popped: its child is let go.
    void stampListClosed(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // A pushed child (the user guide, a web page) leaving its stack: let go.
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // A web page pushed under title; an address the screen refuses shows nothing.
    void showWebPage(const QString &title, const QString &address);
    // Hands address to the desktop; nothing when it is no web address the
    // app may open (said on the console).
    static void openExternalURL(const QString &address);

private:
    void showSettingsMenu();
};
