/*
 * Drives the running app through its landing screen, the tabbed forms dashboard, a confirmation
 * alert, a pushed screen with a long title and a presented sheet with its own bar, saving a PNG of
 * the window at phone size 390x844 and at 320x480. The test clock is switched on before launch so
 * timed UI moves only when MainScheduler::advance is called. settleUi runs after launch,
 * presentations, pushes and dismissals so each picture shows the finished layout. At the end the
 * app is released and the clock, palette and appearance are put back for later tests in the same
 * process.
 */
#include "AlertController.h"
#include "AnimationView.h"
#include "AppDelegate.h"
#include "AppWalk.h"
#include "AppWindow.h"
#include "CustomNavigationBar.h"
#include "LandingViewController.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "TabBarController.h"
#include "TempRoot.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Not a check: walks the app as a person would and saves what the window
// shows at each step, for looking at. Runs only when PELORA_SCREENSHOT_DIR
// names a folder; PELORA_SCREENSHOT_DARK=1 starts it under a dark desktop
// palette, QT_SCALE_FACTOR=2 at twice the pixels.
TEST(ScreenshotTour, SavesTheMainScreensAtPhoneAndSmallestWindowSizes)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set PELORA_SCREENSHOT_DIR to save screenshots";
    QDir().mkpath(dir);
    const bool dark = qEnvironmentVariable("PELORA_SCREENSHOT_DARK") == QLatin1String("1");
    // Kept so the palette can be restored at the end; otherwise the dark colours would stay on for
    // later tests.
    const QPalette saved = QApplication::palette();
    if (dark) {
        QPalette p;
        // Each colour is set for all three groups so the look stays dark whether or not the window
        // has focus, and for disabled controls too.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(g, QPalette::Window, QColor(35, 35, 38));
            p.setColor(g, QPalette::WindowText, QColor(235, 235, 235));
            p.setColor(g, QPalette::Base, QColor(25, 25, 28));
            p.setColor(g, QPalette::Text, QColor(235, 235, 235));
            p.setColor(g, QPalette::Button, QColor(50, 50, 55));
            p.setColor(g, QPalette::ButtonText, QColor(240, 240, 240));
        }
        QApplication::setPalette(p);
    }
    // Example: a dark run at device pixel ratio 2 gives "-dark-2x", so landing-390x844 is saved as
    // landing-390x844-dark-2x.png; a light run at ratio 1 adds nothing.
    const QString suffix = QString(dark ? "-dark" : "") +
                           (qApp->devicePixelRatio() > 1 ? QString("-%1x").arg(qApp->devicePixelRatio()) : QString());
    // Switched on before the app launches, so scheduled work waits for advance instead of real
    // time.
    MainScheduler::useTestClock(true);
    TempRoot root;
    auto app = std::make_shared<AppDelegate>();
    ASSERT_TRUE(app->didFinishLaunching());
    AppWindow *window = app->window();
    // Makes the window active so keyboard focus lands in it, which the key press at the alert
    // needs.
    QApplication::setActiveWindow(window);
    const auto shoot = [&](const QString &name) { appwalk::shoot(window, dir + "/" + name + suffix + ".png"); };
    settleUi();

    shoot("landing-390x844");
    window->resize(320, 480);
    shoot("landing-320x480");
    auto *navigation = qobject_cast<NavigationController *>(window->rootViewController());
    auto *landing = qobject_cast<LandingViewController *>(navigation->topViewController());
    ASSERT_NE(landing, nullptr);
    // Scrolls to the bottom to capture the part of the landing page that 320x480 cuts off.
    landing->scrollArea()->verticalScrollBar()->setValue(landing->scrollArea()->verticalScrollBar()->maximum());
    shoot("landing-320x480-scrolled");
    // Each small shot is followed by a resize back, so the next screen is entered at phone size.
    window->resize(390, 844);

    auto *tabs = appwalk::enterTabs(window, landing);
    ASSERT_NE(tabs, nullptr);
    MainScheduler::advance(1.01); // the empty-state hint
    shoot("forms-dashboard-390x844");
    window->resize(320, 480);
    shoot("forms-dashboard-320x480");
    window->resize(390, 844);

    auto *formsNav = qobject_cast<NavigationController *>(tabs->selectedViewController());
    auto *alert = new AlertController("Confirm delete", "Delete the form \"Site visit 12\"? This cannot be undone.");
    alert->addAction("Delete", AlertAction::Style::Destructive);
    alert->addAction("Cancel", AlertAction::Style::Cancel);
    formsNav->topViewController()->present(alert);
    settleUi();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // focus on "Delete", as a keyboard user sees it
    shoot("alert-390x844");
    // Cancel closes the alert without acting, leaving the forms list as it was.
    alert->pressAction("Cancel");
    settleUi();

    // A pushed screen with a long title, and the in-view bar of a presented one.
    const QString longTitle = "Quarterly fire safety inspection of the north warehouse roof";
    auto *pushed = new ViewController;
    pushed->setTitle(longTitle);
    formsNav->pushViewController(pushed);
    settleUi();
    shoot("long-title-pushed-390x844");
    auto *sheet = new ViewController;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new CustomNavigationBar(sheet);
    bar->setTitleText(longTitle);
    bar->setFixedHeight(50);
    layout->addWidget(bar);
    layout->addStretch();
    sheet->setAutoFillBackground(true);
    pushed->present(sheet);
    settleUi();
    shoot("custom-bar-long-title-390x844");
    window->resize(320, 480);
    shoot("custom-bar-long-title-320x480");
    // Dismissing while still at 320x480 lets the pushed screen be shot at the small size too.
    sheet->dismiss();
    settleUi();
    shoot("long-title-pushed-320x480");

    // Releasing the app and settling lets its teardown finish before the shared settings it ran
    // under are restored.
    app.reset();
    settleUi();
    AnimationView::setBundleFolder({});
    MainScheduler::useTestClock(false);
    QApplication::setPalette(saved);
    UiAppearance::install();
}
