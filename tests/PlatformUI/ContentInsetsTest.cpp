#include "AppWindow.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list screen as the next screens are built: a list between the top and
// bottom offsets and a 70 x 70 floating button 15 from the right and 60
// from the bottom, all measured from the window's edges.
class ListScreen : public ViewController {
public:
    ListScreen()
    {
        list = new QWidget(this);
        button = new QWidget(this);
        pinToContent(list, QMargins(0, 60, 0, 60));
        pinToContent(button, QMargins(0, 0, 15, 60), QSize(70, 70), Qt::AlignRight | Qt::AlignBottom);
    }
    void viewDidLayoutSubviews() override { ++layouts; }
    QWidget *list;
    QWidget *button;
    int layouts = 0;
};

QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

} // namespace

TEST(ContentInsets, OffsetsFromTheWindowEdgesLoseWhatTheBarsCoverAlready)
{
    AppWindow window;
    auto *screen = new ListScreen;
    auto *nav = new NavigationController(screen);
    auto *tabs = new TabBarController;
    tabs->setViewControllers({nav});
    window.setRootViewController(tabs);
    window.show();
    settleUi();
    const int top = NavigationBar::barHeight;
    const int bottom = TabBar::barHeight;
    // 60 from the top, of which the navigation bar covers 44; 60 from the
    // bottom, all of which the tab bar covers (never below 0).
    EXPECT_EQ(screen->contentInsets(QMargins(0, 60, 0, 60)), QMargins(0, 60 - top, 0, 60 - bottom));
    EXPECT_EQ(screen->contentInsets(QMargins(0, 20, 0, 20)), QMargins(0, 0, 0, 0));
    EXPECT_EQ(inWindow(screen->list).top(), 60);
    EXPECT_EQ(window.height() - inWindow(screen->list).bottom() - 1, 60);
    EXPECT_EQ(inWindow(screen->button), QRect(window.width() - 15 - 70, window.height() - 60 - 70, 70, 70));
    EXPECT_GT(screen->layouts, 0);

    // Pinned widgets follow the window, and the bar when it goes.
    window.resize(600, 700);
    nav->setNavigationBarHidden(true);
    settleUi();
    EXPECT_EQ(inWindow(screen->list).top(), 60);
    EXPECT_EQ(window.height() - inWindow(screen->list).bottom() - 1, 60);
    EXPECT_EQ(inWindow(screen->button), QRect(600 - 15 - 70, 700 - 60 - 70, 70, 70));
}

TEST(ContentInsets, APresentedFullWindowScreenGetsTheOffsetsUnchanged)
{
    AppWindow window;
    auto *root = new ViewController;
    window.setRootViewController(new NavigationController(root));
    window.show();
    settleUi();
    auto *modal = new ListScreen;
    root->present(modal);
    settleUi();
    EXPECT_EQ(modal->contentInsets(QMargins(0, 60, 15, 100)), QMargins(0, 60, 15, 100));
    EXPECT_EQ(modal->list->geometry(), QRect(0, 60, window.width(), window.height() - 120));
    modal->unpin(modal->list);
    const QRect before = modal->list->geometry();
    window.resize(500, 600);
    EXPECT_EQ(modal->list->geometry(), before); // unpinned: left where it was
    EXPECT_EQ(inWindow(modal->button), QRect(500 - 15 - 70, 600 - 60 - 70, 70, 70));
}
