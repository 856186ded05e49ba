#pragma once

class NavigationController;

// The screens the place search is made of, put together as its scene:
// "LocationSearch" is a navigation stack whose first screen is the search
// (SearchResultTableViewController); the search pushes the map of places
// (MapViewController) onto it for "showDetail" and "showAll".
class MainStoryboard {
public:
    MainStoryboard() = delete;

    static NavigationController *instantiateLocationSearch();
};
