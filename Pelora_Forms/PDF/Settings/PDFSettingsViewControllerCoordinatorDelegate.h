#pragma once

#include "CoordinatorClient.h"

#include <QUrl>

#include <memory>

class ViewController;

// What the settings menu asks of the settings tab. `coordinator` is the
// menu's own; `screen` is the menu, on whose navigation stack the single-view
// settings screens are pushed.
class PDFSettingsViewControllerCoordinatorDelegate {
public:
    virtual ~PDFSettingsViewControllerCoordinatorDelegate() = default;

    // Kept for the tab's interface; the menu never asks for it.
    virtual void showSettings(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    virtual void showAWSConfiguration(const std::shared_ptr<CoordinatorClient> &coordinator,
                                      ViewController *screen) = 0;
    virtual void showStampList(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) = 0;
    virtual void showUserGuide(const std::shared_ptr<CoordinatorClient> &coordinator, const QUrl &fileUrl) = 0;
    virtual void showContactUs(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    virtual void showPrivacyPolicy(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    virtual void showTerms(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    virtual void showCompanyLetterhead(const std::shared_ptr<CoordinatorClient> &coordinator,
                                       ViewController *screen) = 0;
    virtual void showPDFFontSize(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) = 0;
    virtual void showEmailConfiguration(const std::shared_ptr<CoordinatorClient> &coordinator,
                                        ViewController *screen) = 0;
    // Hand the app's store page / the chat link to the desktop.
    virtual void openStorePage() = 0;
    virtual void openChat() = 0;
};
