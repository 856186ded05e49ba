/*
 * Builds the place-search scene: a search table screen, woken as if loaded from a layout, becomes
 * the first screen of a full-screen navigation stack named "LocationSearch".
 */
#include "MainStoryboard.h"

#include "NavigationController.h"
#include "SearchResultTableViewController.h"

NavigationController *MainStoryboard::instantiateLocationSearch()
{
    auto *search = new SearchResultTableViewController;
    search->awakeFromNib();
    auto *navigation = new NavigationController(search);
    navigation->setObjectName(QStringLiteral("LocationSearch"));
    navigation->setModalPresentationStyle(PresentationStyle::FullScreen);
    return navigation;
}
