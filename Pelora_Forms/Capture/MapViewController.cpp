/*
 * Shows the place search's results as markers on a MapView and keeps a compass button in the bar.
 * The owner sets mapItems and boundingRegion first. viewDidLoad applies the tile source and region
 * and wires the map's callbacks back here, and viewDidAppear sets the title and adds the markers.
 * Each bearing change redraws the compass. The callbacks hold this controller through a QPointer,
 * so one that fires after it is gone does nothing.
 */
#include "MapViewController.h"

#include "ConsoleLog.h"
#include "ExternalURLOpener.h"
#include "LocalizationTable.h"
#include "PlacesConfiguration.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace {

// The compass: a needle, red to the north, turned as the map is.
QIcon compassIcon(double bearing)
{
    // Draws a 48-pixel disc of radius 22 with the origin at its centre, and needle tips 7 pixels
    // inside the edge, 17 from the centre. Turning by minus the bearing keeps red on north: at
    // bearing 90 the tip (0, -17) ends at (-17, 0), pointing left.
    const int side = 48;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2.0, side / 2.0);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), side / 2.0 - 2, side / 2.0 - 2);
    p.rotate(-bearing);
    QPainterPath north;
    north.moveTo(0, -side / 2.0 + 7);
    north.lineTo(6, 0);
    north.lineTo(-6, 0);
    north.closeSubpath();
    QPainterPath south;
    south.moveTo(0, side / 2.0 - 7);
    south.lineTo(6, 0);
    south.lineTo(-6, 0);
    south.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 77, 61));
    p.drawPath(north);
    p.setBrush(QColor(150, 150, 150));
    p.drawPath(south);
    return QIcon(pixmap);
}

} // namespace

MapViewController::MapViewController(QWidget *parent) : ViewController(parent), m_mapView(new MapView(this))
{
    setObjectName(QStringLiteral("MapViewController"));
    // Read so while no title names its places.
    setAccessibleName(localizedString(QStringLiteral("Map")));
}

MapViewController::~MapViewController() = default;

void MapViewController::viewDidLoad()
{
    const PlacesConfiguration configuration = PlacesConfiguration::load();
    m_mapView->setTileSource(configuration.mapTileURL, configuration.mapTileAttribution);
    // The region is read only here, so one set after the screen has loaded is never applied.
    if (m_boundingRegion)
        m_mapView->setRegion(*m_boundingRegion);
    QPointer<MapViewController> self = this;
    m_mapView->viewFor = [self](const std::shared_ptr<PlaceAnnotation> &annotation) {
        return self ? self->viewFor(annotation) : std::nullopt;
    };
    m_mapView->calloutAccessoryControlTapped = [self](const std::shared_ptr<PlaceAnnotation> &annotation) {
        if (self)
            self->calloutAccessoryControlTapped(annotation);
    };
    m_mapView->didFailLoadingMap = [self](const QString &error) {
        if (self)
            self->mapViewDidFailLoadingMap(error);
    };
    // Each bearing change rebuilds the button so its icon matches; the direct call gives it its
    // first picture.
    connect(m_mapView, &MapView::bearingChanged, this, &MapViewController::showCompass);
    showCompass();
    m_mapView->show();
}

void MapViewController::showCompass()
{
    // Always shown, north up too.
    BarButtonItem compass;
    compass.icon = compassIcon(m_mapView->bearing());
    compass.objectName = QStringLiteral("compassButton");
    // The picture turns with the map; a screen reader says what a press does.
    compass.accessibilityLabel = localizedString(QStringLiteral("Turn the map north up"));
    QPointer<MapView> map = m_mapView;
    compass.action = [map] {
        if (map)
            map->setBearing(0);
    };
    // Replaces every right-hand item with the compass alone; navigationItemChanged lets the bar
    // take the new list.
    navigationItem().rightItems = {compass};
    navigationItemChanged();
}

void MapViewController::viewDidAppear(bool)
{
    // The keys move the map at once; on the next turn, once the stack shows it.
    QTimer::singleShot(0, m_mapView, [map = m_mapView] { map->setFocus(Qt::OtherFocusReason); });
    // Without items there is nothing to mark, and the title is left as it was.
    if (!m_mapItems)
        return;
    // Exactly one item gives its name, or an empty title when it has none; zero or several items
    // take the all-places text.
    const QString title = m_mapItems->size() == 1 ? m_mapItems->first().name.value_or(QString())
                                                   : localizedString(QStringLiteral("TITLE_ALL_PLACES"));
    setTitle(title);
    QList<std::shared_ptr<PlaceAnnotation>> annotations;
    for (const MapItem &item : *m_mapItems) {
        // An item with no position gets no marker but still counts in the title choice above.
        if (!item.placemark.location)
            continue;
        auto annotation = std::make_shared<PlaceAnnotation>(*item.placemark.location);
        annotation->setTitle(item.name);
        annotation->setUrl(item.url);
        annotations.append(annotation);
    }
    m_mapView->addAnnotations(annotations);
}

void MapViewController::viewDidLayoutSubviews()
{
    m_mapView->setGeometry(rect());
}

std::optional<MapView::AnnotationView> MapViewController::viewFor(const std::shared_ptr<PlaceAnnotation> &annotation) const
{
    if (!annotation)
        return std::nullopt;
    // Every marker gets the same clustering identifier.
    MapView::AnnotationView view;
    view.canShowCallout = true;
    view.clusteringIdentifier = QStringLiteral("searchResult");
    // A detail button only for what the browser may open.
    view.hasDetailDisclosure = annotation->url() && isWebLink(*annotation->url());
    return view;
}

void MapViewController::calloutAccessoryControlTapped(const std::shared_ptr<PlaceAnnotation> &annotation)
{
    // The same check as viewFor, repeated here, so only an http or https address with a host
    // reaches the opener.
    if (annotation && annotation->url() && isWebLink(*annotation->url()))
        ExternalURLOpener::shared().openURL(*annotation->url());
}

bool MapViewController::isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void MapViewController::mapViewDidFailLoadingMap(const QString &error)
{
    // A failed load is only logged.
    ConsoleLog::print(QStringLiteral("Failed to load the map: ") + error);
}
