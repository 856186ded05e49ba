/*
 * Builds the tab bar from five tab coordinators. Each is made, given its own decorator, started
 * and appended to the children. setUpTabs then turns the children, in that order, into the bar's
 * entries and styles each entry by position. The add order in start and the indices in the styleX
 * methods must agree: reordering one without the other puts titles and images on the wrong tabs.
 */
#include "TabCoordinator.h"

#include "AppWindow.h"
#include "Color.h"
#include "Constants.h"
#include "ImageAssets.h"
#include "NavigationController.h"
#include "TabBarController.h"
#include "TabFiveCoordinator.h"
#include "TabFourCoordinator.h"
#include "TabOneCoordinator.h"
#include "TabThreeCoordinator.h"
#include "TabTwoCoordinator.h"

void TabCoordinator::startDecorator()
{
    coordinator()->start();
}

void TabCoordinator::start()
{
    // The tab-bar order; it is not the numbering of the types.
    addTabOneCoordinator();
    addTabThreeCoordinator();
    addTabTwoCoordinator();
    addTabFourCoordinator();
    addTabFiveCoordinator();
    setUpTabs();
}

template <typename T>
void TabCoordinator::addTab()
{
    // A fresh decorator per tab; start runs before the tab joins the children, so setUpTabs only
    // ever collects started tabs.
    auto tab = std::make_shared<T>();
    tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
    tab->start();
    coordinator()->children.push_back(tab);
}

void TabCoordinator::addTabOneCoordinator()
{
    addTab<TabOneCoordinator>();
}

void TabCoordinator::addTabTwoCoordinator()
{
    addTab<TabTwoCoordinator>();
}

void TabCoordinator::addTabThreeCoordinator()
{
    addTab<TabThreeCoordinator>();
}

void TabCoordinator::addTabFourCoordinator()
{
    addTab<TabFourCoordinator>();
}

void TabCoordinator::addTabFiveCoordinator()
{
    addTab<TabFiveCoordinator>();
}

void TabCoordinator::setUpTabs()
{
    // One entry per child in children order, so a child's position here is the index the styleTab
    // calls use.
    QList<ViewController *> navigationControllers;
    for (const auto &child : coordinator()->children)
        navigationControllers.append(child->coordinator()->navigationController());
    coordinator()->tabBarController()->setViewControllers(navigationControllers);
    styleFormsTab();
    stylePDFTab();
    styleBuildTab();
    styleSettingsTab();
    styleDemoTab();
}

void TabCoordinator::styleFormsTab()
{
    // Not localised: the same in every language.
    styleTab(0, QStringLiteral(" Pelora Forms"), QStringLiteral("doc"));
}

void TabCoordinator::stylePDFTab()
{
    // The PDF image sits 3 points lower than the others.
    styleTab(1, Constants::NavBar::pdfsTitle(), QStringLiteral("pdf"), QMargins(0, 3, 0, -3));
}

void TabCoordinator::styleBuildTab()
{
    styleTab(2, Constants::NavBar::buildFormsTitle(), QStringLiteral("formbuilder"));
}

void TabCoordinator::styleSettingsTab()
{
    styleTab(3, Constants::NavBar::settingsTitle(), QStringLiteral("settings"));
}

void TabCoordinator::styleDemoTab()
{
    styleTab(4, Constants::NavBar::demoTabTitle(), QStringLiteral("video"));
}

void TabCoordinator::styleTab(int index, const QString &title, const QString &imageName, const QMargins &imageInsets)
{
    const QList<ViewController *> tabs = coordinator()->tabBarController()->viewControllers();
    // An index outside the bar is ignored: with five tabs, styleTab(5, ...) does nothing.
    if (index < 0 || index >= tabs.size())
        return;
    ViewController *tab = tabs[index];
    tab->setTitle(title);
    // A reference: the item is changed in place, and tabBarItemChanged is then called to report
    // the change.
    TabBarItem &item = tab->tabBarItem();
    item.title = title;
    // Drawn as given: the bar's own tint does not recolour them. A missing
    // image leaves the item without one.
    item.image = ImageAssets::tintedIcon(imageName, unselectedImageColor());
    item.selectedImage = ImageAssets::tintedIcon(imageName, appBlueColor());
    // Null margins, the default, keep the item's current insets; among these calls only the PDF
    // tab passes any.
    if (!imageInsets.isNull())
        item.imageInsets = imageInsets;
    tab->tabBarItemChanged();
}
