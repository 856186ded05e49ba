/*
 * Builds the tab coordinator on a real window through its decorator and checks the five tabs it
 * makes: their order, the type of each child coordinator, titles, icons in both looks and the root
 * screens. It also checks that the styling calls change nothing when no tabs exist. The Tabs
 * helper wires the coordinator to the decorator, starts the decorator before the tabs, then shows
 * and settles the window, and it closes the database's thread connections on destruction.
 * drawnColor samples the first fully opaque pixel of a 64 x 64 rendering of an icon, while drawn
 * returns the whole rendering for pixel-exact comparison.
 */
#include "AppWindow.h"
#include "Color.h"
#include "ImageAssets.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFSettingsViewController.h"
#include "PeloraDashboardViewController.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraTemplateVistrel.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabFiveCoordinator.h"
#include "TabFourCoordinator.h"
#include "TabOneCoordinator.h"
#include "TabThreeCoordinator.h"
#include "TabTwoCoordinator.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include <functional>

namespace {

// Members are built in declaration order: the temporary root first, then the window, then the
// decorator that takes the window's address, so the window outlives the decorator on destruction.
struct Tabs {
    // The dashboards read the database and the PDF folder.
    TempRoot root;
    AppWindow window;
    std::shared_ptr<TabCoordinatorDecorator> decorator = std::make_shared<TabCoordinatorDecorator>(&window);
    std::shared_ptr<TabCoordinator> tabs = std::make_shared<TabCoordinator>();

    Tabs()
    {
        // Same wiring order as WholeApp::SetUp: attach the decorator, start it, then start the
        // tabs; settleUi after show runs pending UI work before any test reads the tabs.
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window.show();
        settleUi();
    }
    ~Tabs() { ObjectDatabase::closeThreadConnections(); }
    TabBarController *bar() const { return decorator->tabBarController(); }
};

// The colour of the drawn pixels of an icon; invalid when it draws nothing.
QColor drawnColor(const QIcon &icon)
{
    // Scans rows top to bottom and left to right and returns the first pixel with alpha 255, which
    // skips antialiased edge pixels; an icon with no opaque pixel gives an invalid QColor.
    const QImage image = icon.pixmap(64, 64).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    return {};
}

QImage drawn(const QIcon &icon)
{
    // The full 64 x 64 image, so two icons compare equal only when every pixel matches.
    return icon.pixmap(64, 64).toImage();
}

} // namespace

TEST(TabCoordinator, FiveTabsInBarOrderWithTheirTitlesImagesAndRoots)
{
    Tabs t;
    EXPECT_EQ(t.window.rootViewController(), t.bar());
    const auto &children = t.decorator->children;
    ASSERT_EQ(children.size(), 5u);
    // Each expected tab has a type check on its child coordinator, its title (the forms title
    // begins with a space), an image asset name and image insets; only the PDFs tab is shifted, 3
    // down at the top and -3 at the bottom.
    struct Expected {
        std::function<bool(const std::shared_ptr<MainCoordinateClient> &)> isType;
        QString title;
        QString image;
        QMargins insets;
    };
    const Expected expected[] = {
        {[](const auto &c) { return std::dynamic_pointer_cast<TabOneCoordinator>(c) != nullptr; },
         " Pelora Forms",
         "doc",
         {}},
        {[](const auto &c) { return std::dynamic_pointer_cast<TabThreeCoordinator>(c) != nullptr; }, "PDFs", "pdf",
         QMargins(0, 3, 0, -3)},
        {[](const auto &c) { return std::dynamic_pointer_cast<TabTwoCoordinator>(c) != nullptr; },
         "Build Forms",
         "formbuilder",
         {}},
        {[](const auto &c) { return std::dynamic_pointer_cast<TabFourCoordinator>(c) != nullptr; },
         "Settings",
         "settings",
         {}},
        {[](const auto &c) { return std::dynamic_pointer_cast<TabFiveCoordinator>(c) != nullptr; },
         "Demo",
         "video",
         {}},
    };
    // In bar order the PDF coordinator (TabThree) comes second and TabTwo third, so index i pairs
    // the decorator's i-th child with the bar's i-th tab and button.
    const QList<ViewController *> tabs = t.bar()->viewControllers();
    ASSERT_EQ(tabs.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(expected[i].isType(children[i]));
        NavigationController *navigation = children[i]->coordinator()->navigationController();
        EXPECT_EQ(tabs[i], navigation);
        EXPECT_EQ(navigation->title(), expected[i].title);
        EXPECT_EQ(t.bar()->tabBar()->items()[i].title, expected[i].title);
        EXPECT_EQ(t.bar()->tabBar()->button(i)->text(), expected[i].title);
        EXPECT_EQ(navigation->tabBarItem().imageInsets, expected[i].insets);
        // Light grey when not selected, the app colour when selected.
        EXPECT_EQ(drawnColor(navigation->tabBarItem().image), QColor(170, 170, 170));
        EXPECT_EQ(drawnColor(navigation->tabBarItem().selectedImage), appBlueColor());
        // Its own image, in both looks.
        ASSERT_TRUE(ImageAssets::exists(expected[i].image));
        EXPECT_EQ(drawn(navigation->tabBarItem().image),
                  drawn(ImageAssets::tintedIcon(expected[i].image, QColor(170, 170, 170))));
        EXPECT_EQ(drawn(navigation->tabBarItem().selectedImage),
                  drawn(ImageAssets::tintedIcon(expected[i].image, appBlueColor())));
        // Each tab starts on its own root screen, held by one child coordinator.
        ASSERT_EQ(navigation->viewControllers().size(), 1);
        EXPECT_EQ(children[i]->coordinator()->childCoordinators().size(), 1u);
    }
}

TEST(TabCoordinator, TheSelectedTabShowsItsImageInTheAppColour)
{
    Tabs t;
    TabBar *bar = t.bar()->tabBar();
    // Tab 0 is selected at start, so only its button is drawn in the app colour; selecting tab 1
    // swaps the two looks.
    EXPECT_EQ(drawnColor(bar->button(0)->icon()), appBlueColor());
    EXPECT_EQ(drawnColor(bar->button(1)->icon()), QColor(170, 170, 170));
    t.bar()->setSelectedIndex(1);
    EXPECT_EQ(drawnColor(bar->button(0)->icon()), QColor(170, 170, 170));
    EXPECT_EQ(drawnColor(bar->button(1)->icon()), appBlueColor());
}

TEST(TabCoordinator, EachTabStartsOnItsOwnRootScreen)
{
    Tabs t;
    NavigationController *forms = t.decorator->children[0]->coordinator()->navigationController();
    EXPECT_NE(qobject_cast<PeloraDashboardViewController *>(forms->topViewController()), nullptr);
    NavigationController *pdfs = t.decorator->children[1]->coordinator()->navigationController();
    EXPECT_NE(qobject_cast<PeloraPDFDashboardViewController *>(pdfs->topViewController()), nullptr);
    NavigationController *build = t.decorator->children[2]->coordinator()->navigationController();
    EXPECT_NE(qobject_cast<PeloraTemplateVistrel *>(build->topViewController()), nullptr);
    NavigationController *settings = t.decorator->children[3]->coordinator()->navigationController();
    // Only the first four tabs' root screen types are checked here; the Demo tab's root is not.
    EXPECT_NE(qobject_cast<PDFSettingsViewController *>(settings->topViewController()), nullptr);
}

TEST(TabCoordinator, StylingWithoutTabsSetsNothing)
{
    AppWindow window;
    auto tabs = std::make_shared<TabCoordinator>();
    tabs->setCoordinator(std::make_shared<TabCoordinatorDecorator>(&window));
    // The decorator here was never started and no tabs were built; the styling calls must leave
    // the tab bar controller with no view controllers.
    tabs->styleFormsTab();
    tabs->stylePDFTab();
    tabs->styleDemoTab();
    EXPECT_TRUE(tabs->coordinator()->tabBarController()->viewControllers().isEmpty());
}
