#include "AppDelegate.h"

#include "AppVersionManager.h"
#include "AppWindow.h"
#include "Color.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSignInClient.h"
#include "ImageAssets.h"
#include "KeyboardNavigation.h"
#include "LandingViewController.h"
#include "LaunchScreenUseCase.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "SplashViewController.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TransitionQueue.h"
#include "UiAppearance.h"

#include <QApplication>
#include <QFont>
#include <QPointer>

AppDelegate::AppDelegate() = default;

// The tabs go before the window that shows them.
AppDelegate::~AppDelegate()
{
    m_tabCoordinator.reset();
    m_window.reset();
}

bool AppDelegate::didFinishLaunching()
{
    // The platform widgets' own texts ("Back") come from the app's table.
    UiAppearance::setTextLocalizer([](const QString &key) { return localizedString(key); });
    m_window = std::make_unique<AppWindow>();
    // What the desktop and screen readers call the window.
    m_window->setWindowTitle(QStringLiteral("Pelora Forms"));
    // The app icon, in the sizes the desktop shows it at.
    const QIcon icon = ImageAssets::windowIcon(appIconName());
    QApplication::setWindowIcon(icon);
    m_window->setWindowIcon(icon);
    // Decide before recording the launch: the very first launch shows the
    // landing screen, every later one the splash.
    LaunchScreenUseCase useCase;
    if (useCase.shouldShowLanding())
        showLanding();
    else
        showSplash();
    useCase.markLaunched();
    if (m_window)
        m_window->setTintColor(appBlueColor());
    restoreGoogleSignIn();
    // The audio session needs no set-up on the desktop: video plays through
    // the default output, alongside other sound.
    AppVersionManager::checkAppVersion();
    return true;
}

void AppDelegate::showLanding()
{
    auto *landing = new LandingViewController;
    landing->setCoordinatorDelegate(shared_from_this());
    auto *navigation = new NavigationController(landing);
    navigation->setNavigationBarHidden(true);
    m_window->setRootViewController(navigation);
    m_window->makeKeyAndVisible();
}

void AppDelegate::showSplash()
{
    auto *splash = new SplashViewController;
    m_window->setRootViewController(splash);
    m_window->makeKeyAndVisible();
    std::weak_ptr<AppDelegate> weakSelf = shared_from_this();
    splash->animationFinished = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->showTabs();
    };
}

void AppDelegate::landingFinished()
{
    showSplash();
}

void AppDelegate::showTabs()
{
    if (!m_window)
        return;
    auto decorator = std::make_shared<TabCoordinatorDecorator>(m_window.get());
    auto tabs = std::make_shared<TabCoordinator>();
    tabs->setCoordinator(decorator);
    m_tabCoordinator = tabs;
    tabs->startDecorator();
    tabs->start();
    QFont font; // the system font
    font.setPixelSize(12);
    UiAppearance::setTabBarTitleFont(font);
    decorator->tabBarController()->refreshItems();
    // Once the tabs are in place, the keyboard starts on the first control,
    // as the first Tab would take it there.
    QPointer<AppWindow> window = m_window.get();
    TransitionQueue::enqueue([window] {
        QMetaObject::invokeMethod(
            window,
            [window] {
                if (!window || (QApplication::focusWidget() && QApplication::focusWidget()->window() == window))
                    return;
                if (QWidget *first = KeyboardNavigation::firstInReadingOrder(window))
                    first->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });
}

bool AppDelegate::openURL(const QUrl &url)
{
    return GoogleSignInClient::shared()->handleURL(url);
}

void AppDelegate::restoreGoogleSignIn()
{
    GoogleSignInClient::shared()->restorePreviousSignIn(
        [](std::optional<GoogleUser> user) { GoogleSheetsHandler::shared().setGoogleUser(user); });
}

void AppDelegate::bringToFront()
{
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}
