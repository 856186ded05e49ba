#pragma once

// What the screenshot walks share: from the landing screen into the tabs,
// and a picture of the window once its fade-ins are done. For tests that
// run the whole app (they link it).
#include "AnimationView.h"
#include "AppWindow.h"
#include "KuvButton.h"
#include "LandingViewController.h"
#include "MainScheduler.h"
#include "SplashViewController.h"
#include "TabBarController.h"
#include "UiTestSupport.h"

#include <QString>
#include <QTest>

namespace appwalk {

// Presses the landing screen's button and plays the splash out: the tab bar
// the window shows then, or null when a step did not come.
inline TabBarController *enterTabs(AppWindow *window, LandingViewController *landing)
{
    QTest::mouseClick(landing->scanButton(), Qt::LeftButton);
    settleUi();
    auto *splash = qobject_cast<SplashViewController *>(window->rootViewController());
    if (!splash)
        return nullptr;
    MainScheduler::advance(splash->animationView()->duration() + 0.1);
    settleUi();
    return qobject_cast<TabBarController *>(window->rootViewController());
}

// Saves what the window shows to path, once its fade-ins are done.
inline void shoot(AppWindow *window, const QString &path)
{
    MainScheduler::advance(0.35);
    settleUi();
    window->grab().save(path);
}

} // namespace appwalk
