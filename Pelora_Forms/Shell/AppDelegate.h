#pragma once

#include "LandingViewControllerCoordinatorDelegate.h"

#include <QString>
#include <QUrl>

#include <memory>

class AppWindow;
class TabCoordinator;

// Starts the app: owns the one window and takes it from the landing screen
// (first launch only) or the splash to the tabs. Made with std::make_shared:
// the screens hold it weakly.
class AppDelegate : public LandingViewControllerCoordinatorDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    AppDelegate();
    ~AppDelegate() override;

    AppWindow *window() const { return m_window.get(); }
    std::shared_ptr<TabCoordinator> tabCoordinator() const { return m_tabCoordinator; }

    virtual void showTabs();
    virtual void showLanding();
    virtual void showSplash();
    void landingFinished() override;
    // The launch sequence; the app runs when it returns true.
    virtual bool didFinishLaunching();
    // A URL handed to the app: true when the Google sign-in handled it.
    virtual bool openURL(const QUrl &url);
    virtual void restoreGoogleSignIn();
    // Shows the window in front of the others (a later start handed over).
    void bringToFront();

    // The bundle image that is the app's icon.
    static QString appIconName() { return QStringLiteral("pelora"); }

private:
    std::unique_ptr<AppWindow> m_window;
    std::shared_ptr<TabCoordinator> m_tabCoordinator;
};
