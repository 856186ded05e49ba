#pragma once

#include "CoordinateRegion.h"
#include "LocalSearch.h"
#include "LocationManager.h"
#include "MapItem.h"
#include "PlaceSearchError.h"
#include "Placemark.h"
#include "ViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class Geocoder;
class MapViewController;
class QPushButton;
class SearchController;
class SectionTableView;
class SuggestionsTableViewController;

// The place search behind a location row's "Search location": a search bar
// with completions of points of interest as one types; choosing one, or the
// search key, searches once, near the person when their position is known.
// The first place found is listed with its address; "Use Location" hands it
// back as "Name,\nAddress" and closes the search; the places can be seen on
// a map. While a search waits for its answer, "Searching…" shows under the
// list. Location services that are off or denied are said with an alert
// each time the screen comes into view or the app to the front.
class SearchResultTableViewController : public ViewController {
    Q_OBJECT
public:
    explicit SearchResultTableViewController(QWidget *parent = nullptr);
    ~SearchResultTableViewController() override;

    // Set by the presenter; called once with the place text.
    std::function<void(const QString &)> locationSelectedCallBack;

    std::optional<QList<MapItem>> places() const { return m_places; }
    SuggestionsTableViewController *suggestionController() const;
    SearchController *searchController() const { return m_searchController; }
    LocationManager *locationManager() const { return m_locationManager.get(); }
    std::optional<Placemark> currentPlacemark() const { return m_currentPlacemark; }
    CoordinateRegion boundingRegion() const { return m_boundingRegion; }
    LocalSearch *localSearch() const { return m_localSearch.get(); }
    SectionTableView *tableView() const { return m_table; }
    bool isUseLocationEnabled() const { return m_useLocationEnabled; }
    // Shown while a search waits for its answer.
    QWidget *searchingIndicator() const { return m_searching; }

    // After the scene is put together: the completion list and the search.
    void awakeFromNib();
    void requestCurrentLocation();
    void runSearch(LocalSearchRequest request);
    void showSearchError(const std::optional<PlaceSearchError> &error);

    // The bar buttons.
    void cancelTapped();
    void useLocationTapped();
    // The map for "showDetail" (a row) or "showAll".
    void performSegue(const QString &identifier, int row = -1);
    void prepare(const QString &identifier, MapViewController *destination, int row);

    // The location manager's delegate.
    void didUpdateLocations(const QList<QGeoPositionInfo> &locations);

    // The search bar's delegate.
    void searchBarTextDidBeginEditing();
    void searchBarTextDidEndEditing();
    void searchBarCancelButtonClicked();
    void searchBarSearchButtonClicked();

    // A row of either list was chosen.
    void didSelectRow(SectionTableView *table, int row);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    QList<ViewController *> appearanceChildren() const override;

private:
    // The field names the completion Return in it takes, for a reader.
    void tellChosenCompletion(SectionTableView *table, int row);
    void setUseLocationEnabled(bool enabled);
    void showSearching(bool searching);
    void reloadData();
    void presentLocationAlert(class AlertController *alert);

    std::optional<QList<MapItem>> m_places;
    bool m_useLocationEnabled = false;
    QPointer<SuggestionsTableViewController> m_suggestionController;
    SearchController *m_searchController = nullptr;
    std::unique_ptr<LocationManager> m_locationManager;
    std::unique_ptr<Geocoder> m_geocoder;
    std::optional<Placemark> m_currentPlacemark;
    CoordinateRegion m_boundingRegion = CoordinateRegion::world();
    QMetaObject::Connection m_foregroundRestorationObserver;
    std::unique_ptr<LocalSearch> m_localSearch;
    SectionTableView *m_table = nullptr;
    QPushButton *m_showAllButton = nullptr;
    QWidget *m_searching = nullptr;
    class ActivityIndicatorView *m_searchingSpinner = nullptr;
    QWidget *m_resultsArea = nullptr;
    QPointer<AlertController> m_locationAlert;
};
