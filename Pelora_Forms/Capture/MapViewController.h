#pragma once

#include "CoordinateRegion.h"
#include "MapItem.h"
#include "MapView.h"
#include "ViewController.h"

#include <QList>

#include <optional>

// The places found by the place search on our map, inside the search's
// navigation stack: one place (its name as the title) or all of them
// ("All Places"). Each place with a position gets a marker pin with its name
// in the callout, and a detail button there when it has a web address,
// which opens it in the browser. Markers near each other group together. The
// compass in the bar shows where north is, and a press turns the map back
// to north. The screen hands nothing back.
class MapViewController : public ViewController {
    Q_OBJECT
public:
    explicit MapViewController(QWidget *parent = nullptr);
    ~MapViewController() override;

    MapView *mapView() const { return m_mapView; }
    std::optional<QList<MapItem>> mapItems() const { return m_mapItems; }
    void setMapItems(const std::optional<QList<MapItem>> &items) { m_mapItems = items; }
    std::optional<CoordinateRegion> boundingRegion() const { return m_boundingRegion; }
    void setBoundingRegion(const std::optional<CoordinateRegion> &region) { m_boundingRegion = region; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The map's delegate.
    std::optional<MapView::AnnotationView> viewFor(const std::shared_ptr<PlaceAnnotation> &annotation) const;
    void calloutAccessoryControlTapped(const std::shared_ptr<PlaceAnnotation> &annotation);
    void mapViewDidFailLoadingMap(const QString &error);

    // Only these are handed to the desktop: an address from the network in
    // any other scheme (file:, a custom handler's) could start anything.
    static bool isWebLink(const QUrl &url);

private:
    void showCompass();

    MapView *m_mapView;
    std::optional<QList<MapItem>> m_mapItems;
    std::optional<CoordinateRegion> m_boundingRegion;
};
