// The screen around one widget that the single-view settings screens use.
#include "HostingViewController.h"
#include "AppWindow.h"
#include "NavigationController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

struct Stack {
    AppWindow window;
    ViewController *root = new ViewController;
    NavigationController *navigation = new NavigationController(root);

    Stack()
    {
        window.setRootViewController(navigation);
        window.resize(390, 844);
        window.show();
        settleUi();
    }
};

} // namespace

TEST(HostingViewController, PushedOnTheAskingScreensStackItShowsTheViewUnderItsTitleAndClosingPopsIt)
{
    Stack s;
    auto *view = new QLabel(QStringLiteral("Text size"));
    view->setWindowTitle(QStringLiteral("Letterhead"));
    QPointer<HostingViewController> screen = HostingViewController::push(s.root, view);
    ASSERT_NE(screen, nullptr);
    int appeared = 0;
    QList<bool> disappeared;
    QObject::connect(screen, &HostingViewController::willAppear, [&] { ++appeared; });
    QObject::connect(screen, &HostingViewController::didDisappear,
                     [&](bool removing) { disappeared.append(removing); });
    settleUi();
    EXPECT_EQ(s.navigation->topViewController(), screen);
    EXPECT_EQ(screen->title(), "Letterhead");
    EXPECT_EQ(HostingViewController::hosting(view), screen);
    EXPECT_TRUE(view->isVisible());
    // The view fills the screen.
    EXPECT_EQ(view->width(), screen->width());
    EXPECT_GE(view->height(), screen->height());
    EXPECT_EQ(appeared, 1);
    // The view renames itself: the bar follows.
    view->setWindowTitle(QStringLiteral("Stamps"));
    EXPECT_EQ(screen->title(), "Stamps");

    screen->close();
    settleUi();
    EXPECT_EQ(s.navigation->viewControllers(), QList<ViewController *>{s.root});
    EXPECT_EQ(disappeared, QList<bool>{true});
    // Popped, it goes with its view.
    EXPECT_TRUE(screen.isNull());
}

TEST(HostingViewController, WithoutANavigationStackNothingIsPushedAndTheViewIsDropped)
{
    ViewController loose;
    QPointer<QLabel> view = new QLabel;
    EXPECT_EQ(HostingViewController::push(&loose, view), nullptr);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(HostingViewController::push(nullptr, new QLabel), nullptr);
    EXPECT_EQ(HostingViewController::hosting(&loose), nullptr);
}

TEST(HostingViewController, ClosingAScreenUnderAnotherTakesBothAwayAndATabSwitchIsNoRemoval)
{
    Stack s;
    QPointer<HostingViewController> lower = HostingViewController::push(s.root, new QLabel);
    QList<bool> disappeared;
    QObject::connect(lower, &HostingViewController::didDisappear, [&](bool removing) { disappeared.append(removing); });
    settleUi();
    HostingViewController::push(lower, new QLabel);
    settleUi();
    // Covered by the upper one: out of view, not removed.
    EXPECT_EQ(disappeared, QList<bool>{false});
    lower->close();
    settleUi();
    EXPECT_EQ(s.navigation->viewControllers(), QList<ViewController *>{s.root});
    EXPECT_TRUE(lower.isNull());
}
