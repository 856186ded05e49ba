#pragma once

#include "CaptureTestSupport.h"
#include "LocationManager.h"
#include "MainStoryboard.h"
#include "MapViewController.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "PlacesTestSupport.h"
#include "PositioningLocationManager.h"
#include "RecordingURLOpener.h"
#include "SearchBar.h"
#include "SearchController.h"
#include "SearchResultTableViewController.h"
#include "SectionTableView.h"
#include "SuggestionsTableViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using PlacesTest::waitFor;

// The place search against the fake geocoder, with the position replayed
// from an NMEA log (Bankside, London) unless a test makes the position
// source something else.
class PlaceSearchTest : public CaptureFormTest {
protected:
    void SetUp() override
    {
        CaptureFormTest::SetUp();
        useSource([](QObject *parent) {
            return PositioningLocationManager::desktopSource(QStringLiteral(PELORA_FIXTURES_DIR "/nmea/bankside.nmea"),
                                                            parent);
        });
    }
    void TearDown() override
    {
        LocationManager::setMaker(nullptr);
        CaptureFormTest::TearDown();
    }

    // Position sources for the searches opened from now on; what they learn
    // about access is kept for the run, as on the desktop.
    void useSource(PositioningLocationManager::SourceMaker source)
    {
        auto access = std::make_shared<PositioningLocationManager::Access>();
        LocationManager::setMaker([source, access] {
            return std::make_unique<PositioningLocationManager>(source, access);
        });
    }

    // Presents a new search from the window's root screen, as the row does.
    SearchResultTableViewController *openSearch()
    {
        navigation = MainStoryboard::instantiateLocationSearch();
        screen->present(navigation);
        settleUi();
        search = qobject_cast<SearchResultTableViewController *>(navigation->viewControllers().value(0));
        return search;
    }
    SearchBar *bar() const { return search->searchController()->searchBar(); }
    SectionTableView *suggestions() const { return search->suggestionController()->tableView(); }

    // Types into the search bar and lets the typing pause.
    void typeInSearch(const QString &text)
    {
        QLineEdit *field = bar()->searchField();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, text);
        settleUi();
        MainScheduler::advance(LocalSearchCompleter::typingPause);
    }
    // Types a search and presses the search key; waits for its answer.
    void searchFor(const QString &text)
    {
        bar()->searchField()->setFocus(Qt::MouseFocusReason);
        bar()->searchField()->clear();
        QTest::keyClicks(bar()->searchField(), text);
        const int before = static_cast<int>(geocoder.requests(QStringLiteral("search")).size());
        QTest::keyClick(bar()->searchField(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] {
            return geocoder.requests(QStringLiteral("search")).size() > before && !search->localSearch()->isSearching();
        }));
        settleUi();
    }
    QToolButton *barButton(const QString &name) const { return navigation->navigationBar()->findChild<QToolButton *>(name); }
    void tapBarButton(const QString &name)
    {
        QToolButton *button = barButton(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }
    static QString cellText(SectionTableView *table, int row, const char *label)
    {
        QWidget *cell = table->cell(row);
        QLabel *found = cell ? cell->findChild<QLabel *>(QLatin1String(label)) : nullptr;
        return found ? found->text() : QString();
    }
    static void tapRow(SectionTableView *table, int row)
    {
        const QRect at = table->rowRect(row);
        QTest::mouseClick(table->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->list()->viewport()->mapFrom(table, at.center()));
        settleUi();
    }
    MapViewController *shownMap() const { return qobject_cast<MapViewController *>(navigation->topViewController()); }

    FakePlacesServer geocoder;
    PlacesTest::ScopedPlaceProvider provider{geocoder.configuration()};
    std::shared_ptr<RecordingURLOpener> browser = std::make_shared<RecordingURLOpener>();
    ScopedSharedService<ExternalURLOpener> installedBrowser{browser};
    QPointer<NavigationController> navigation;
    QPointer<SearchResultTableViewController> search;
};
