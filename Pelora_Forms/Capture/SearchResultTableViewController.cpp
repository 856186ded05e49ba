/*
 * A place-search screen: a search bar whose completion list (a SuggestionsTableViewController run
 * by a SearchController) covers a results area. The results area holds a one-row table with the
 * first place found, a "Searching…" row and a "Show All on Map" button. The location is requested
 * on each appearance and on each return to the foreground. Its reverse geocode sets the placemark,
 * which feeds the header titles, and a 12000 m region for the searches. A search starts from
 * Return or from a chosen completion, and only the newest fills m_places. "Use Location" hands the
 * first place's name and address to locationSelectedCallBack and closes the screen, while a row or
 * "Show All" pushes a MapViewController. Callbacks hold a QPointer to the screen, so they do
 * nothing once it is gone.
 */
#include "SearchResultTableViewController.h"

#include "ActivityIndicatorView.h"
#include "AlertController.h"
#include "AppForeground.h"
#include "Geocoder.h"
#include "LocalizationTable.h"
#include "MapViewController.h"
#include "MediaPicker.h"
#include "NavigationController.h"
#include "SearchBar.h"
#include "SearchController.h"
#include "SectionTableView.h"
#include "SubtitleTableViewCell.h"
#include "SuggestionsTableViewController.h"
#include "UiAppearance.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The region the first searches look in once the person's place is known.
constexpr double nearbyMeters = 12000;

} // namespace

SearchResultTableViewController::SearchResultTableViewController(QWidget *parent)
    : ViewController(parent), m_locationManager(LocationManager::make())
{
    setObjectName(QStringLiteral("SearchResultTableViewController"));
}

SearchResultTableViewController::~SearchResultTableViewController()
{
    // Stops the foreground observer, so no location request starts during or after destruction.
    QObject::disconnect(m_foregroundRestorationObserver);
}

SuggestionsTableViewController *SearchResultTableViewController::suggestionController() const
{
    return m_suggestionController;
}

// Creates the suggestion and search controllers unconditionally; viewDidLoad calls it only while
// m_searchController is still null.
void SearchResultTableViewController::awakeFromNib()
{
    QPointer<SearchResultTableViewController> self = this;
    m_locationManager->didUpdateLocations = [self](const QList<QGeoPositionInfo> &locations) {
        if (self)
            self->didUpdateLocations(locations);
    };
    m_locationManager->didFailWithError = [](const QString &) {}; // nothing to tell the person

    m_suggestionController = new SuggestionsTableViewController;
    // A completion chosen in the list arrives at the same didSelectRow as a tap on the result
    // table, which tells the two apart by their table.
    m_suggestionController->didSelectRow = [self](SectionTableView *table, int row) {
        if (self)
            self->didSelectRow(table, row);
    };
    // When the list's kept row changes, the field's accessible description is updated to name it.
    m_suggestionController->keptRowChanged = [self](SectionTableView *table, int row) {
        if (self)
            self->tellChosenCompletion(table, row);
    };
    // Esc in the list of completions closes it, as in the field: the
    // innermost thing first, the keyboard back in the field.
    m_suggestionController->escapePressed = [self] {
        // Returning false while no completions show lets Esc take its usual path in the window.
        if (!self || !self->m_searchController->showsResults())
            return false;
        // The focus goes back to the field first, because SearchBar::endEditing tells the window
        // only while the field holds the focus.
        self->m_searchController->searchBar()->searchField()->setFocus(Qt::OtherFocusReason);
        self->searchBarCancelButtonClicked();
        return true;
    };
    // The suggestion controller is the results screen, so it is embedded under the bar when
    // install runs; the SearchController is deleted along with this screen.
    m_searchController = new SearchController(m_suggestionController, this);
    m_searchController->updateSearchResults = [self](SearchController *search) {
        if (self && self->m_suggestionController)
            self->m_suggestionController->updateSearchResults(search);
    };
    // Each return to the foreground checks the location services again and may show an alert
    // again.
    m_foregroundRestorationObserver =
        connect(&AppForeground::shared(), &AppForeground::willEnterForeground, this, [self] {
            if (self)
                self->requestCurrentLocation();
        });
}

void SearchResultTableViewController::viewDidLoad()
{
    if (!m_searchController)
        awakeFromNib();
    // Everything the view shows is built here, after awakeFromNib has made sure the controllers
    // exist.
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    setTitle(localizedString(QStringLiteral("Search")));

    QPointer<SearchResultTableViewController> self = this;
    BarButtonItem cancel;
    cancel.title = localizedString(QStringLiteral("Cancel"));
    cancel.objectName = QStringLiteral("cancelButton");
    cancel.cancels = true;
    cancel.action = [self] {
        if (self)
            self->cancelTapped();
    };
    navigationItem().leftItems = {cancel};
    // "Use Location" stays disabled until a search has answered with a list of places.
    setUseLocationEnabled(false);

    // The results under the search bar: the header, the first place and the map of all.
    m_resultsArea = new QWidget(this);
    auto *column = new QVBoxLayout(m_resultsArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_table = new SectionTableView(m_resultsArea);
    m_table->setObjectName(QStringLiteral("resultTable"));
    // The height fits one subtitle row plus 48 pixels.
    m_table->setFixedHeight(SubtitleTableViewCell::rowHeight + 48);
    m_table->didSelectRow = [self](int row) {
        if (self)
            self->didSelectRow(self->m_table, row);
    };
    column->addWidget(m_table);
    // What the list shows while a search waits (up to its time-out).
    m_searching = new QWidget(m_resultsArea);
    m_searching->setObjectName(QStringLiteral("searchingIndicator"));
    auto *searchingRow = new QHBoxLayout(m_searching);
    searchingRow->setContentsMargins(16, 8, 16, 8);
    m_searchingSpinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Medium, m_searching);
    auto *searchingText = new QLabel(localizedString(QStringLiteral("Searching…")), m_searching);
    searchingText->setObjectName(QStringLiteral("searchingText"));
    searchingRow->addWidget(m_searchingSpinner);
    searchingRow->addWidget(searchingText, 1);
    // The indicator shows only while runSearch waits for an answer.
    m_searching->hide();
    column->addWidget(m_searching);
    m_showAllButton = new QPushButton(localizedString(QStringLiteral("Show All on Map")), m_resultsArea);
    m_showAllButton->setObjectName(QStringLiteral("showAllButton"));
    m_showAllButton->setFlat(true);
    m_showAllButton->setCursor(Qt::PointingHandCursor);
    m_showAllButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 17px; "
                                                  "text-align: left; padding: 12px 16px; }")
                                       .arg(UiAppearance::tintColor().name()));
    connect(m_showAllButton, &QPushButton::clicked, this, [self] {
        if (self)
            self->performSegue(QStringLiteral("showAll"));
    });
    column->addWidget(m_showAllButton);
    column->addStretch(1);

    SearchBar *bar = m_searchController->searchBar();
    bar->textDidBeginEditing = [self] {
        if (self)
            self->searchBarTextDidBeginEditing();
    };
    bar->textDidEndEditing = [self] {
        if (self)
            self->searchBarTextDidEndEditing();
    };
    bar->cancelButtonClicked = [self] {
        if (self)
            self->searchBarCancelButtonClicked();
    };
    bar->searchButtonClicked = [self] {
        if (self)
            self->searchBarSearchButtonClicked();
    };
    // Up, Down and Return reach the completions while they show.
    bar->navigationKey = [self](int key) {
        if (!self || !self->m_searchController->showsResults() || !self->m_suggestionController)
            return false;
        SectionTableView *list = self->m_suggestionController->tableView();
        if (!list)
            return false;
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return list->moveCurrentRow(key == Qt::Key_Down ? 1 : -1);
        // Return with no current row is not taken, so the field's returnPressed then runs a search
        // for the typed text.
        if (list->currentRow() < 0)
            return false;
        // Return on a current row picks that completion, as a click on it does.
        self->didSelectRow(list, list->currentRow());
        return true;
    };
    // What the completions cover is out of sight: no Tab stop, nothing a
    // reader finds.
    m_searchController->resultsShownChanged = [self](bool shown) {
        if (!self)
            return;
        if (self->m_resultsArea)
            self->m_resultsArea->setVisible(!shown);
        if (!shown)
            self->tellChosenCompletion(nullptr, -1);
    };
    // The completions show over this screen only.
    setDefinesPresentationContext(true);
    // The bar becomes this screen's child and the completion list is embedded here, hidden until
    // the search is active and has text.
    m_searchController->install(this);
    m_resultsArea->show();
    reloadData();
    // Lays out the bar and the results area once, before any resize.
    viewDidLayoutSubviews();
}

QList<ViewController *> SearchResultTableViewController::appearanceChildren() const
{
    // The completion list comes and goes with the search, not with the screen.
    QList<ViewController *> children = ViewController::appearanceChildren();
    // While the list is hidden, this screen's appearance calls do not reach it; SearchController's
    // transitions bring it in and out of view.
    if (m_searchController && !m_searchController->showsResults())
        children.removeAll(m_suggestionController.data());
    return children;
}

void SearchResultTableViewController::viewDidLayoutSubviews()
{
    if (!m_searchController)
        return;
    m_searchController->layoutResults();
    // Reads the bar's height only after layoutResults has set it from the size hint; reading it
    // earlier would place the results area at a stale height.
    const int barHeight = m_searchController->searchBar()->height();
    m_resultsArea->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

void SearchResultTableViewController::viewDidAppear(bool)
{
    // Each appearance requests the location again.
    requestCurrentLocation();
}

// Each call replaces the right bar item with a new one carrying the enabled state, and
// navigationItemChanged makes the bar show it.
void SearchResultTableViewController::setUseLocationEnabled(bool enabled)
{
    m_useLocationEnabled = enabled;
    QPointer<SearchResultTableViewController> self = this;
    BarButtonItem use;
    use.title = localizedString(QStringLiteral("Use Location"));
    use.objectName = QStringLiteral("useLocationButton");
    use.enabled = enabled;
    use.action = [self] {
        if (self)
            self->useLocationTapped();
    };
    navigationItem().rightItems = {use};
    navigationItemChanged();
}

void SearchResultTableViewController::presentLocationAlert(AlertController *alert)
{
    // The same news once: an alert still up is not stacked on.
    if (m_locationAlert) {
        delete alert;
        return;
    }
    m_locationAlert = alert;
    present(alert);
}

// Disabled services get an OK-only alert, and denied permission gets an alert offering the app's
// settings. Only when neither applies are permission and a location requested.
void SearchResultTableViewController::requestCurrentLocation()
{
    const QString title = localizedString(QStringLiteral("LOCATION_SERVICES_ALERT_TITLE"));
    if (!m_locationManager->locationServicesEnabled()) {
        auto *alert = new AlertController(title, localizedString(QStringLiteral("LOCATION_SERVICES_DISABLED")));
        alert->addAction(localizedString(QStringLiteral("BUTTON_OK")));
        presentLocationAlert(alert);
        return;
    }
    if (m_locationManager->authorizationStatus() == LocationManager::AuthorizationStatus::Denied) {
        auto *alert = new AlertController(title, localizedString(QStringLiteral("LOCATION_SERVICES_DENIED")));
        alert->addAction(localizedString(QStringLiteral("BUTTON_CANCEL")), AlertAction::Style::Cancel);
        alert->addAction(localizedString(QStringLiteral("BUTTON_SETTINGS")), AlertAction::Style::Default,
                         [] { MediaPicker::shared().openAppSettings(); });
        presentLocationAlert(alert);
        return;
    }
    m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->requestLocation();
}

void SearchResultTableViewController::didUpdateLocations(const QList<QGeoPositionInfo> &locations)
{
    // An empty update changes nothing; otherwise the last entry's coordinate is geocoded.
    if (locations.isEmpty())
        return;
    const QGeoCoordinate location = locations.last().coordinate();
    // A new Geocoder replaces the previous one along with any lookup it was still running.
    m_geocoder = std::make_unique<Geocoder>();
    QPointer<SearchResultTableViewController> self = this;
    m_geocoder->reverseGeocodeLocation(
        location, [self, location](const std::optional<QList<Placemark>> &placemarks,
                                   const std::optional<PlaceSearchError> &error) {
            // On an error the previous placemark and region stay as they were.
            if (!self || error)
                return;
            // Only the first placemark is kept; an empty answer clears it.
            self->m_currentPlacemark = placemarks && !placemarks->isEmpty()
                                           ? std::optional<Placemark>(placemarks->first())
                                           : std::nullopt;
            // nearbyMeters is given for both spans, making a 12000 by 12000 metre region around
            // the location.
            self->m_boundingRegion = CoordinateRegion::around(location, nearbyMeters, nearbyMeters);
            if (self->m_suggestionController)
                self->m_suggestionController->applyPlacemark(self->m_currentPlacemark);
            if (self->m_table)
                self->m_table->setHeaderTitle(SuggestionsTableViewController::headerTitle(self->m_currentPlacemark));
        });
}

void SearchResultTableViewController::searchBarTextDidBeginEditing()
{
    m_searchController->searchBar()->setShowsCancelButton(true);
}

void SearchResultTableViewController::searchBarTextDidEndEditing()
{
    m_searchController->searchBar()->setShowsCancelButton(false);
}

// Called from the Cancel button, from Esc in the field and from Esc in the completion list.
void SearchResultTableViewController::searchBarCancelButtonClicked()
{
    // The search ends, as its own cancel button does; the field keeps the focus.
    m_searchController->searchBar()->endEditing();
    m_searchController->searchBar()->setShowsCancelButton(false);
    // Deactivating takes the completions out of view, which shows the results area again through
    // resultsShownChanged.
    m_searchController->setActive(false);
}

void SearchResultTableViewController::searchBarSearchButtonClicked()
{
    SearchBar *bar = m_searchController->searchBar();
    bar->endEditing();
    // The completions go away before the search for the typed text starts.
    m_searchController->setActive(false);
    LocalSearchRequest request;
    request.naturalLanguageQuery = bar->text();
    runSearch(request);
}

void SearchResultTableViewController::didSelectRow(SectionTableView *table, int row)
{
    if (table == m_table) {
        // The result table lists only the first place, so its rows reach the detail map as row 0.
        performSegue(QStringLiteral("showDetail"), row);
        return;
    }
    if (!m_suggestionController || table != m_suggestionController->tableView())
        return;
    const std::optional<QList<LocalSearchCompletion>> results = m_suggestionController->completerResults();
    // A row beyond the current completions, or before any completions have come, does nothing.
    if (!results || row < 0 || row >= results->size())
        return;
    const LocalSearchCompletion completion = results->at(row);
    // The list goes: the keyboard goes back to the field it belongs to.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_suggestionController->isAncestorOf(focus))
        m_searchController->searchBar()->searchField()->setFocus(Qt::OtherFocusReason);
    // Deactivating comes before setText; the text change still reaches the updater through
    // textChanged, but refreshResults keeps the list hidden, and setText emits no textEdited to
    // make the search active again.
    m_searchController->setActive(false);
    m_searchController->searchBar()->setText(completion.title);
    runSearch(LocalSearchRequest(completion));
}

void SearchResultTableViewController::tellChosenCompletion(SectionTableView *table, int row)
{
    // Up and Down choose a completion while the keys stay in the field: the
    // list's row is only shown selected, which a reader does not announce.
    // The field's description names it, and a reader says a change of it on
    // the focused field.
    QLineEdit *field = m_searchController ? m_searchController->searchBar()->searchField() : nullptr;
    if (!field)
        return;
    // No table or a negative row gives an empty description, which clears the one that named the
    // last completion.
    const QString said = table && row >= 0 ? table->rowText(row) : QString();
    // The description is set only when it differs, so a reader is not told the same text again.
    if (field->accessibleDescription() != said)
        field->setAccessibleDescription(said);
}

void SearchResultTableViewController::runSearch(LocalSearchRequest request)
{
    // Each search looks in the last known region: the one around the geocoded location, or the one
    // the previous search answered with.
    request.region = m_boundingRegion;
    request.pointsOfInterestOnly = true;
    auto search = std::make_unique<LocalSearch>(request);
    // The old first place is cleared and "Use Location" disabled before the new search starts, so
    // a stale place can never be handed over.
    m_places.reset();
    reloadData();
    setUseLocationEnabled(false);
    // The running search ends here: only the newest fills the list.
    if (m_localSearch && m_localSearch->isSearching())
        m_localSearch->cancel();
    m_localSearch = std::move(search);
    showSearching(true);
    QPointer<SearchResultTableViewController> self = this;
    m_localSearch->start([self](const std::optional<LocalSearchResponse> &response,
                                const std::optional<PlaceSearchError> &error) {
        if (!self)
            return;
        self->showSearching(false);
        if (error) {
            // On an error m_places stays cleared and "Use Location" stays disabled.
            self->showSearchError(error);
            return;
        }
        self->m_places = response ? std::optional<QList<MapItem>>(response->mapItems) : std::nullopt;
        self->reloadData();
        // An answer with an empty list still enables "Use Location", but useLocationTapped then
        // does nothing.
        self->setUseLocationEnabled(self->m_places.has_value());
        if (response)
            self->m_boundingRegion = response->boundingRegion;
    });
}

void SearchResultTableViewController::showSearching(bool searching)
{
    if (!m_searching)
        return;
    m_searching->setVisible(searching);
    if (searching)
        m_searchingSpinner->startAnimating();
    else
        m_searchingSpinner->stopAnimating();
}

void SearchResultTableViewController::showSearchError(const std::optional<PlaceSearchError> &error)
{
    // An error without a description shows no alert.
    if (!error || !error->localizedDescription)
        return;
    auto *alert = new AlertController(localizedString(QStringLiteral("Could not find any places.")),
                                      *error->localizedDescription);
    alert->addAction(QStringLiteral("OK"));
    present(alert);
}

void SearchResultTableViewController::reloadData()
{
    if (!m_table)
        return;
    // The header comes from the current placemark on every reload, including before any location
    // is known.
    m_table->setHeaderTitle(SuggestionsTableViewController::headerTitle(m_currentPlacemark));
    QList<QWidget *> cells;
    // Only the first place is listed; the others are on the map of all.
    if (m_places && !m_places->isEmpty()) {
        const MapItem &place = m_places->first();
        auto *cell = new SubtitleTableViewCell(QStringLiteral("resultCell"));
        cell->textLabel()->setText(place.name.value_or(QString()));
        cell->detailTextLabel()->setText(place.placemark.formattedAddress().value_or(QString()));
        cells.append(cell);
    }
    // With no places the table is given an empty list of cells and shows only its header.
    m_table->setCells(cells, SubtitleTableViewCell::rowHeight);
}

void SearchResultTableViewController::useLocationTapped()
{
    // The first place needs both a name and a formatted address; if either is missing nothing is
    // handed over and the screen stays open.
    if (!m_places || m_places->isEmpty() || !m_places->first().name)
        return;
    const MapItem &place = m_places->first();
    const std::optional<QString> address = place.placemark.formattedAddress();
    if (!address)
        return;
    // The value is the name, a comma and a line break, then the address on the second line.
    const QString value = *place.name + QStringLiteral(",\n") + *address;
    if (locationSelectedCallBack)
        locationSelectedCallBack(value);
    if (NavigationController *navigation = navigationController())
        navigation->dismiss();
}

void SearchResultTableViewController::cancelTapped()
{
    if (NavigationController *navigation = navigationController())
        navigation->dismiss();
}

void SearchResultTableViewController::performSegue(const QString &identifier, int row)
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *map = new MapViewController;
    // The map is configured before it is pushed; with no navigation controller nothing is created.
    prepare(identifier, map, row);
    navigation->pushViewController(map);
}

void SearchResultTableViewController::prepare(const QString &identifier, MapViewController *destination, int row)
{
    if (!destination)
        return;
    if (identifier == QStringLiteral("showDetail")) {
        // A row outside m_places, or no places at all, pushes the map without any place or region.
        if (row < 0 || !m_places || row >= m_places->size())
            return;
        const MapItem &place = m_places->at(row);
        // Without a location the map keeps its own region and gets only the place.
        if (place.placemark.location)
            destination->setBoundingRegion(m_boundingRegion.centeredOn(*place.placemark.location));
        destination->setMapItems(QList<MapItem>{place});
    } else if (identifier == QStringLiteral("showAll")) {
        destination->setBoundingRegion(m_boundingRegion);
        // m_places is passed as it stands; it is empty when the last search failed.
        destination->setMapItems(m_places);
    }
}
