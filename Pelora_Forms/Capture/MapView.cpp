/*
 * Draws and drives a map widget whose position is kept as a Web Mercator point at zoom 0, which
 * every paint scales by 2^zoom, turns by the bearing and centres in the view. Annotations are
 * stored with the delegate's view options as markers, grouped per clustering identifier into a
 * cache that is rebuilt only when the zoom changes; shownMarkers turns that cache into view points
 * each time it is asked. A paint lays down tiles or a grid, then the pins, then the selected
 * marker's callout, then the attribution. Mouse, wheel, key and gesture events all end in panBy,
 * zoomBy, rotateBy or tap; the first three drop any pending fitted region so a later resize no
 * longer refits it.
 */
#include "MapView.h"

#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "MapTileLoader.h"
#include "MarkerClustering.h"
#include "WebMercator.h"

#include <QAccessible>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pin size in view pixels; it also sets the pin's hit area, the margins that keep edge pins whole,
// and where the callout sits.
constexpr double markerWidth = 30;
constexpr double markerHeight = 40;
constexpr double calloutButtonSide = 26;
// How far, as a Manhattan length in pixels, a press must move before it counts as a drag rather
// than a click.
constexpr double dragThreshold = 4;
const QColor markerColor(235, 77, 61);
const QColor landColor(242, 239, 233);
const QColor gridColor(214, 208, 196);

double radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// The balloon of a marker pin, its tip at (0, 0).
QPainterPath balloon()
{
    QPainterPath path;
    const double r = markerWidth / 2;
    path.moveTo(0, 0);
    // Left flank, from the tip up to the left point of the head's circle at height -markerHeight +
    // r; with a 30 by 40 pin, r is 15 and that point is (-15, -25).
    path.cubicTo(-r * 0.35, -r * 0.9, -r, -markerHeight + r * 1.25, -r, -markerHeight + r);
    // A negative sweep from 180 degrees runs over the top of the circle, ending at its right point
    // (r, -markerHeight + r), where the right flank starts.
    path.arcTo(QRectF(-r, -markerHeight, 2 * r, 2 * r), 180, -180);
    path.cubicTo(r, -markerHeight + r * 1.25, r * 0.35, -r * 0.9, 0, 0);
    path.closeSubpath();
    return path;
}

} // namespace

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapView"));
    setFocusPolicy(Qt::StrongFocus);
    // What a screen reader says when the keys reach it: a picture of the
    // places, named so.
    setProperty("accessibleRole", static_cast<int>(QAccessible::Graphic));
    setAccessibleName(localizedString(QStringLiteral("Map")));
    // paintEvent fills the whole rect with landColor first, so Qt need not clear the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Touch events plus the grabbed pinch let a touchscreen pinch reach event() as a
    // QGestureEvent.
    grabGesture(Qt::PinchGesture);
    setMinimumSize(100, 100);
    setCursor(Qt::OpenHandCursor);
}

MapView::~MapView() = default;

void MapView::setTileSource(const QString &urlTemplate, const QString &attribution)
{
    // The old loader goes even when the new template is empty; the QPointer then reads null and
    // paintEvent draws the grid instead.
    delete m_tiles;
    m_attribution = attribution;
    if (urlTemplate.isEmpty())
        return;
    m_tiles = new MapTileLoader(urlTemplate, this);
    // Each tile that arrives repaints the whole view.
    connect(m_tiles, &MapTileLoader::tileLoaded, this, qOverload<>(&QWidget::update));
    connect(m_tiles, &MapTileLoader::loadingFailed, this, [this](const QString &error) {
        if (didFailLoadingMap)
            didFailLoadingMap(error);
    });
    update();
}

// Example: a 400 by 300 view leaves 340 by 220 pixels of room; std::max keeps the room at least
// one pixel when the view is tiny or not yet sized.
double MapView::fittingZoom(const CoordinateRegion &region) const
{
    // Room around the region for the pins standing on its edges.
    const QSizeF room(std::max(1.0, width() - 2 * markerWidth), std::max(1.0, height() - 2 * markerHeight));
    return WebMercator::zoomFitting(region, room);
}

MapTileLoader *MapView::tileLoader() const
{
    return m_tiles;
}

double MapView::worldSize() const
{
    return WebMercator::worldSize(m_zoom);
}

CoordinateRegion MapView::region() const
{
    // While a fitted region is pending, the region as it was set is returned, not the one the
    // current zoom happens to show.
    if (m_pendingRegion)
        return *m_pendingRegion;
    const double scale = std::exp2(m_zoom);
    const QGeoCoordinate center = WebMercator::unproject(m_center, 0);
    const QPointF centerAtZoom = m_center * scale;
    const double halfHeight = height() / 2.0;
    // Latitude is measured from the points at the view's top and bottom edges, because Mercator
    // latitude does not scale evenly with pixels.
    const QGeoCoordinate top = WebMercator::unproject(centerAtZoom - QPointF(0, halfHeight), m_zoom);
    const QGeoCoordinate bottom = WebMercator::unproject(centerAtZoom + QPointF(0, halfHeight), m_zoom);
    // Longitude scales evenly: the view's share of the world's width times 360, capped at 360 once
    // the world is narrower than the view; a view half the world wide spans 180 degrees.
    const double longitudeDelta = std::min(360.0, width() / worldSize() * 360.0);
    return {center, std::abs(top.latitude() - bottom.latitude()), longitudeDelta};
}

void MapView::setRegion(const CoordinateRegion &region)
{
    // A region with an invalid centre changes nothing.
    if (!region.center.isValid())
        return;
    // Kept fitted to the view's size until the person moves the map.
    m_pendingRegion = region;
    m_center = WebMercator::project(region.center, 0);
    // An unsized view keeps its zoom; resizeEvent fits the pending region once the view has a
    // size.
    if (width() > 0 && height() > 0)
        m_zoom = fittingZoom(region);
    clampCenter();
    invalidateClusters();
    update();
}

QGeoCoordinate MapView::centerCoordinate() const
{
    return WebMercator::unproject(m_center, 0);
}

void MapView::setBearing(double degrees)
{
    // std::fmod keeps the sign, so -30 stays -30 and the next step makes it 330; results lie in
    // [0, 360).
    double normal = std::fmod(degrees, 360.0);
    if (normal < 0)
        normal += 360.0;
    // Adding 1 to both sides lets qFuzzyCompare work near zero, where it cannot compare directly;
    // an unchanged bearing emits no signal and causes no repaint.
    if (qFuzzyCompare(normal + 1, m_bearing + 1))
        return;
    m_bearing = normal;
    update();
    Q_EMIT bearingChanged(m_bearing);
}

void MapView::addAnnotations(const QList<std::shared_ptr<PlaceAnnotation>> &annotations)
{
    for (const std::shared_ptr<PlaceAnnotation> &annotation : annotations) {
        // Null entries are skipped, so every stored marker has an annotation.
        if (!annotation)
            continue;
        m_annotations.append(annotation);
        // The delegate is asked once per annotation, when it is added; with no delegate or no
        // answer the defaults apply: callout allowed, empty identifier (no grouping), no detail
        // button.
        const std::optional<AnnotationView> view = viewFor ? viewFor(annotation) : std::nullopt;
        m_markers.append({annotation, view.value_or(AnnotationView{})});
    }
    invalidateClusters();
    update();
}

void MapView::selectAnnotation(const std::shared_ptr<PlaceAnnotation> &annotation)
{
    m_selected = annotation;
    update();
}

void MapView::deselectAnnotation()
{
    m_selected.reset();
    update();
}

// mapPoint is in pixels at the current zoom; the centre is scaled up to match before the
// difference is taken.
QPointF MapView::toView(const QPointF &mapPoint) const
{
    const double size = worldSize();
    QPointF d = mapPoint - m_center * std::exp2(m_zoom);
    // The map goes round: the nearest copy of a point is the one shown.
    d.setX(d.x() - size * std::round(d.x() / size));
    // Turning by minus the bearing puts map north at the bearing's angle; toMap turns by plus the
    // bearing and so undoes this.
    const double a = radians(-m_bearing);
    const QPointF turned(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
    return QPointF(width() / 2.0, height() / 2.0) + turned;
}

// The result is in pixels at the current zoom, not zoom 0; callers such as zoomBy divide by 2^zoom
// themselves. Its x is not wrapped.
QPointF MapView::toMap(const QPointF &viewPoint) const
{
    const QPointF d = viewPoint - QPointF(width() / 2.0, height() / 2.0);
    const double a = radians(m_bearing);
    const QPointF turned(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
    return m_center * std::exp2(m_zoom) + turned;
}

void MapView::clampCenter()
{
    // North and south end at the map's edge; east and west go round.
    m_center.setX(std::fmod(std::fmod(m_center.x(), WebMercator::tileSize) + WebMercator::tileSize,
                            WebMercator::tileSize));
    m_center.setY(std::clamp(m_center.y(), 0.0, WebMercator::tileSize));
}

void MapView::invalidateClusters()
{
    // The cached zoom then differs from m_zoom, so the next clusters() call rebuilds.
    m_clusterZoom = -1;
}

const QList<MapView::ShownMarker> &MapView::clusters() const
{
    // An exact compare is sound here, as m_clusterZoom is only ever a copy of m_zoom.
    if (m_clusterZoom == m_zoom)
        return m_clusterCache;
    m_clusterCache.clear();
    m_clusterZoom = m_zoom;
    // Markers group only with markers of the same identifier.
    QMap<QString, QList<int>> byIdentifier;
    for (int i = 0; i < m_markers.size(); ++i) {
        // Markers with invalid coordinates are left out of grouping and so are never drawn or hit.
        if (m_markers.at(i).annotation->coordinate().isValid())
            byIdentifier[m_markers.at(i).view.clusteringIdentifier].append(i);
    }
    for (auto group = byIdentifier.cbegin(); group != byIdentifier.cend(); ++group) {
        QList<QPointF> points;
        points.reserve(group->size());
        for (int index : *group)
            points.append(WebMercator::project(m_markers.at(index).annotation->coordinate(), m_zoom));
        const bool clusters = !group.key().isEmpty();
        // An empty identifier passes a radius of 0 rather than clusterRadius.
        const QList<MarkerClustering::Cluster> found = MarkerClustering::cluster(points, clusters ? clusterRadius : 0);
        for (const MarkerClustering::Cluster &cluster : found) {
            ShownMarker shown;
            // A single marker stands on its own place, a group on its middle.
            shown.position = cluster.position;
            for (int member : cluster.members)
                shown.members.append(m_markers.at(group->at(member)).annotation);
            m_clusterCache.append(shown);
        }
    }
    return m_clusterCache;
}

QList<MapView::ShownMarker> MapView::shownMarkers() const
{
    QList<ShownMarker> shown;
    // The view grown by one pin size on every side, so a pin whose point lies just outside but
    // whose body reaches in is still drawn.
    const QRectF area = QRectF(rect()).adjusted(-markerWidth, -markerHeight, markerWidth, markerHeight);
    for (ShownMarker marker : clusters()) {
        // The cache holds map pixels at the current zoom; only this copy gets view coordinates.
        marker.position = toView(marker.position);
        if (area.contains(marker.position))
            shown.append(marker);
    }
    return shown;
}

void MapView::panBy(const QPointF &pixels)
{
    // Turned back into the map's own directions.
    const double a = radians(m_bearing);
    // Turned by plus the bearing, the inverse of toView, so the screen drag becomes a
    // map-direction move.
    const QPointF d(pixels.x() * std::cos(a) - pixels.y() * std::sin(a),
                    pixels.x() * std::sin(a) + pixels.y() * std::cos(a));
    // Divided by 2^zoom into zoom-0 units and subtracted, because dragging right brings western
    // parts into view: at zoom 2, a 40 pixel drag right moves the centre 10 units west.
    m_center -= d / std::exp2(m_zoom);
    // The person moved the map, so a resize no longer refits the region.
    m_pendingRegion.reset();
    clampCenter();
    update();
}

void MapView::zoomBy(double levels, const QPointF &anchor)
{
    const double zoom = std::clamp(m_zoom + levels, WebMercator::minimumZoom, WebMercator::maximumZoom);
    // At a zoom limit nothing changes: no recentring, no rest timer, no repaint.
    if (zoom == m_zoom)
        return;
    // The map point under the anchor stays under it.
    const QPointF before = toMap(anchor) / std::exp2(m_zoom);
    m_zoom = zoom;
    const QPointF after = toMap(anchor) / std::exp2(m_zoom);
    m_center += before - after;
    m_pendingRegion.reset();
    invalidateClusters();
    m_zooming = true;
    // Each step gets a new number; only the callback for the latest step clears m_zooming, so
    // tiles turn smooth only zoomRestSeconds after the last step.
    const quint64 step = ++m_zoomSteps;
    // The QPointer lets the callback see that the view was destroyed before it ran.
    QPointer<MapView> self = this;
    MainScheduler::after(zoomRestSeconds, this, [self, step] {
        if (!self || step != self->m_zoomSteps)
            return; // zoomed again since
        self->m_zooming = false;
        self->update();
    });
    clampCenter();
    if (m_tiles)
        m_tiles->forgetWanted();
    update();
}

void MapView::rotateBy(double degrees)
{
    // Set before setBearing, which normalises the sum into [0, 360).
    m_pendingRegion.reset();
    setBearing(m_bearing + degrees);
}

std::optional<MapView::ShownMarker> MapView::markerAt(const QPointF &point) const
{
    const QList<ShownMarker> shown = shownMarkers();
    // The last drawn lies on top.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        // The pin's box stands above its point, centred across it, matching where paintMarker
        // draws the balloon.
        const QRectF pin(it->position.x() - markerWidth / 2, it->position.y() - markerHeight, markerWidth, markerHeight);
        // Four pixels of slack on each side make small pins easier to hit.
        if (pin.adjusted(-4, -4, 4, 4).contains(point))
            return *it;
    }
    return std::nullopt;
}

void MapView::tap(const QPointF &point)
{
    // The callout lies over the map and markers, so it is checked first: its button reports to the
    // delegate, and any other click on it is swallowed.
    if (m_selected) {
        const QRectF callout = calloutRect();
        // Rounded to a whole point, since the button rectangle is in integer pixels.
        if (calloutAccessoryRect().contains(point.toPoint())) {
            if (calloutAccessoryControlTapped)
                calloutAccessoryControlTapped(m_selected);
            return;
        }
        if (callout.contains(point))
            return;
    }
    const std::optional<ShownMarker> hit = markerAt(point);
    if (!hit) {
        // A click on bare map closes any callout.
        deselectAnnotation();
        return;
    }
    if (hit->isCluster()) {
        deselectAnnotation();
        // A group is not selected; the map zooms in so its members can part.
        zoomToShow(hit->members);
        return;
    }
    const auto found = std::find_if(m_markers.cbegin(), m_markers.cend(),
                                    [&](const Marker &m) { return m.annotation == hit->members.first(); });
    // A marker whose view forbids a callout is not selected, and the current selection stays as it
    // was.
    if (found != m_markers.cend() && found->view.canShowCallout)
        selectAnnotation(hit->members.first());
}

void MapView::zoomToShow(const QList<std::shared_ptr<PlaceAnnotation>> &members)
{
    QList<QGeoCoordinate> points;
    for (const auto &member : members)
        points.append(member->coordinate());
    // The bounding rectangle of all members, whose coordinates are valid because clusters() only
    // groups markers with valid ones.
    const QGeoRectangle bounds(points);
    CoordinateRegion target = CoordinateRegion::covering(bounds);
    // Room around the markers, so that they part.
    target.latitudeDelta *= 1.6;
    target.longitudeDelta *= 1.6;
    const double fitted = fittingZoom(target);
    m_center = WebMercator::project(target.center, 0);
    // At least one level deeper than now, so a click always splits further: at zoom 5 with a
    // fitted zoom of 4.2, the result is 6.
    m_zoom = std::clamp(std::max(fitted, m_zoom + 1), WebMercator::minimumZoom, WebMercator::maximumZoom);
    m_pendingRegion.reset();
    invalidateClusters();
    clampCenter();
    update();
}

QRectF MapView::calloutRect() const
{
    if (!m_selected)
        return {};
    const auto found = std::find_if(m_markers.cbegin(), m_markers.cend(),
                                    [&](const Marker &m) { return m.annotation == m_selected; });
    if (found == m_markers.cend())
        return {};
    // Only while the marker stands on its own.
    std::optional<QPointF> at;
    // A position is found only while the selected marker is visible and on its own; grouped or off
    // view, the rectangle is empty and no callout is drawn or hit.
    for (const ShownMarker &marker : shownMarkers()) {
        if (!marker.isCluster() && marker.members.first() == m_selected)
            at = marker.position;
    }
    if (!at)
        return {};
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    const QString title = m_selected->title().value_or(QString());
    const double textWidth = QFontMetricsF(f).horizontalAdvance(title);
    // Room for the detail button plus a 10 pixel gap.
    const double buttonRoom = found->view.hasDetailDisclosure ? calloutButtonSide + 10 : 0;
    // 28 covers the 14 pixel insets on both sides that paintCallout uses; a 100 pixel title with a
    // button gives 164, kept between 60 and the view's width less 16.
    const double w = std::min(width() - 16.0, std::max(60.0, textWidth + 28 + buttonRoom));
    const double h = 44;
    // Keeps 8 pixels from each side; std::max stops the upper bound dropping below 8 in a narrow
    // view, which std::clamp needs.
    double x = std::clamp(at->x() - w / 2, 8.0, std::max(8.0, width() - 8.0 - w));
    // 44 pixels tall, its bottom 8 pixels above the top of the pin.
    return QRectF(x, at->y() - markerHeight - 8 - h, w, h);
}

QRect MapView::calloutAccessoryRect() const
{
    if (!m_selected)
        return {};
    const auto found = std::find_if(m_markers.cbegin(), m_markers.cend(),
                                    [&](const Marker &m) { return m.annotation == m_selected; });
    if (found == m_markers.cend() || !found->view.hasDetailDisclosure)
        return {};
    const QRectF callout = calloutRect();
    if (callout.isEmpty())
        return {};
    // The button is right-aligned 10 pixels in from the callout's edge and centred vertically; its
    // 10 pixel margin and the text's right inset in paintCallout depend on this.
    return QRectF(callout.right() - 10 - calloutButtonSide, callout.center().y() - calloutButtonSide / 2,
                  calloutButtonSide, calloutButtonSide)
        .toRect();
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), landColor);
    if (m_tiles)
        paintTiles(p);
    else
        paintGrid(p);
    // Turned on only after the tiles, so tile drawing skips antialiasing while pins and the
    // callout get it.
    p.setRenderHint(QPainter::Antialiasing);
    // Pins are painted in shownMarkers order, so later ones lie on top; markerAt relies on this
    // when it searches backwards.
    for (const ShownMarker &marker : shownMarkers())
        paintMarker(p, marker);
    paintCallout(p);
    if (!m_attribution.isEmpty()) {
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        const QRectF text = QFontMetricsF(small).boundingRect(m_attribution).adjusted(-4, -2, 4, 2);
        // The attribution box sits 2 pixels in from the view's bottom-right corner.
        const QRectF box(width() - text.width() - 2, height() - text.height() - 2, text.width(), text.height());
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.setPen(QColor(60, 60, 60));
        p.drawText(box, Qt::AlignCenter, m_attribution);
    }
}

void MapView::paintTiles(QPainter &p)
{
    // Tiles come from the nearest whole zoom and are stretched: at zoom 3.4 they are zoom 3 tiles
    // scaled by 2^0.4, about 1.32.
    const int tileZoom = std::clamp(static_cast<int>(std::round(m_zoom)), 0, static_cast<int>(WebMercator::maximumZoom));
    const double scale = std::exp2(m_zoom - tileZoom);
    const double side = WebMercator::tileSize * scale;
    const int count = 1 << tileZoom;
    // Every tile the view can touch; turned, a circle round its middle.
    const double reachX = m_bearing == 0 ? width() / 2.0 : std::hypot(width(), height()) / 2.0;
    const double reachY = m_bearing == 0 ? height() / 2.0 : reachX;
    const QPointF middle = m_center * std::exp2(m_zoom);
    const int firstX = static_cast<int>(std::floor((middle.x() - reachX) / side));
    const int lastX = static_cast<int>(std::floor((middle.x() + reachX) / side));
    // Columns are left unbounded and wrapped below; rows are clamped to the world, as nothing lies
    // north or south of it.
    const int firstY = std::max(0, static_cast<int>(std::floor((middle.y() - reachY) / side)));
    const int lastY = std::min(count - 1, static_cast<int>(std::floor((middle.y() + reachY) / side)));
    // While zooming, tiles are stretched quickly; once the zoom rests, smoothly,
    // each scaled once for as long as the zoom stays.
    const bool fast = m_zooming;
    const QSize scaledSize(static_cast<int>(std::ceil(side)) + 1, static_cast<int>(std::ceil(side)) + 1);
    // Scaled copies are keyed only by column and row, so the cache is emptied whenever the tile
    // size or tile zoom changes.
    if (scaledSize != m_scaledTileSize || tileZoom != m_scaledTileZoom) {
        m_scaledTiles.clear();
        m_scaledTileSize = scaledSize;
        m_scaledTileZoom = tileZoom;
    }
    // At a whole zoom the tiles are drawn as they came, with no scaling.
    const bool exact = std::abs(side - WebMercator::tileSize) < 0.01;
    // Smoothing a few tiles a frame keeps each frame short; the rest follow.
    int smoothingLeft = tilesSmoothedPerFrame;
    bool rough = false;
    p.save();
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-m_bearing);
    // Smooth sampling only while the map is turned and not being zoomed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, !fast && m_bearing != 0);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const QPointF corner(x * side - middle.x(), y * side - middle.y());
            // Wraps the column into [0, count): with 8 tiles per row, column -1 draws tile 7.
            const int wrapped = ((x % count) + count) % count;
            const QImage *image = m_tiles->tile({tileZoom, wrapped, y});
            if (!image) {
                // Still coming: the grid's square in its place.
                p.setPen(QPen(gridColor, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(corner, QSizeF(side, side)));
                continue;
            }
            if (exact) {
                p.drawImage(corner, *image);
                continue;
            }
            // Column in the upper 32 bits, row in the lower.
            const quint64 key = (static_cast<quint64>(wrapped) << 32) | static_cast<quint32>(y);
            auto scaled = m_scaledTiles.find(key);
            // New smooth copies are made only while the zoom rests, and at most
            // tilesSmoothedPerFrame per paint.
            if (scaled == m_scaledTiles.end() && !fast && smoothingLeft > 0) {
                --smoothingLeft;
                scaled = m_scaledTiles.insert(key, smoothlyScaled(*image, scaledSize));
            }
            if (scaled != m_scaledTiles.end()) {
                p.drawImage(corner, *scaled);
            } else {
                // A tile stretched roughly while resting needs a later smooth copy; while zooming,
                // the rest timer in zoomBy brings that repaint instead.
                rough = !fast;
                p.drawImage(QRectF(corner, QSizeF(scaledSize)), *image);
            }
        }
    }
    p.restore();
    // Another paint right away lets the remaining tiles be smoothed a few at a time over the next
    // frames.
    if (rough) {
        QPointer<MapView> self = this;
        MainScheduler::after(0, this, [self] {
            if (self)
                self->update();
        });
    }
}

void MapView::paintGrid(QPainter &p)
{
    // A line at each tile edge, so the map is seen to move and zoom.
    const int tileZoom = std::clamp(static_cast<int>(std::round(m_zoom)), 0, static_cast<int>(WebMercator::maximumZoom));
    const double side = WebMercator::tileSize * std::exp2(m_zoom - tileZoom);
    // The grid always uses the half-diagonal, so it covers the view at any bearing.
    const double reach = std::hypot(width(), height()) / 2.0;
    const QPointF middle = m_center * std::exp2(m_zoom);
    p.save();
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-m_bearing);
    p.setPen(QPen(gridColor, 1));
    // Vertical lines stop at the world's north and south edges, or at the reach, whichever is
    // nearer.
    const double top = std::max(-middle.y(), -reach);
    const double bottom = std::min(worldSize() - middle.y(), reach);
    // Starts at the last tile edge left of the reach, so lines stay on tile boundaries as the map
    // moves.
    for (double x = std::floor((middle.x() - reach) / side) * side; x <= middle.x() + reach; x += side)
        p.drawLine(QPointF(x - middle.x(), top), QPointF(x - middle.x(), bottom));
    // Horizontal lines are drawn only inside the world, from its top edge to its bottom edge.
    for (double y = std::max(0.0, std::floor((middle.y() - reach) / side) * side);
         y <= std::min(worldSize(), middle.y() + reach); y += side)
        p.drawLine(QPointF(-reach, y - middle.y()), QPointF(reach, y - middle.y()));
    p.restore();
}

QImage MapView::smoothlyScaled(const QImage &tile, const QSize &size)
{
    // Bilinear, as a smooth stretch draws: many times quicker than
    // QImage::scaled's smooth filter, which would hold up the frame after a zoom.
    QImage scaled(size, tile.format());
    QPainter p(&scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), tile);
    return scaled;
}

const QImage &MapView::pinImage()
{
    // One balloon drawn once: pins are many, and a path with its outline is slow to fill.
    static const QImage pin = [] {
        // Drawn at twice the pixel density, so the pin keeps its detail on dense screens and under
        // the 1.2 selection scale.
        const double ratio = 2;
        // Two pixels of margin on each side leave room for the 1.5 pixel white outline.
        QImage image(static_cast<int>((markerWidth + 4) * ratio), static_cast<int>((markerHeight + 4) * ratio),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Places the balloon's tip at (markerWidth / 2 + 2, markerHeight + 2), that is (17, 42)
        // with the 30 by 40 pin.
        p.translate(markerWidth / 2 + 2, markerHeight + 2);
        p.setPen(QPen(QColor(255, 255, 255), 1.5));
        p.setBrush(markerColor);
        p.drawPath(balloon());
        return image;
    }();
    return pin;
}

void MapView::paintMarker(QPainter &p, const ShownMarker &marker) const
{
    p.save();
    p.translate(marker.position);
    const bool selected = !marker.isCluster() && marker.members.first() == m_selected;
    // The scale follows the translate, so the selected pin grows about its tip and the tip stays
    // on its place.
    if (selected)
        p.scale(1.2, 1.2);
    // The offset undoes pinImage's translate, so the balloon's tip lands on the marker's position.
    p.drawImage(QPointF(-markerWidth / 2 - 2, -markerHeight - 2), pinImage());
    // Centre of the balloon's round head, markerWidth / 2 below its top: (0, -25) with the 30 by
    // 40 pin.
    const QPointF glyph(0, -markerHeight + markerWidth / 2);
    if (marker.isCluster()) {
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        // The group's member count, in a 20 pixel high box centred on the head.
        p.drawText(QRectF(glyph.x() - markerWidth / 2, glyph.y() - 10, markerWidth, 20), Qt::AlignCenter,
                   QString::number(marker.members.size()));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(glyph, 5, 5);
    }
    p.restore();
}

void MapView::paintCallout(QPainter &p)
{
    const QRectF callout = calloutRect();
    // A non-empty rectangle means a marker is selected, which the title lookup below needs.
    if (callout.isEmpty())
        return;
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(callout, 10, 10);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::black);
    const QRect button = calloutAccessoryRect();
    // 14 pixels in on the left; on the right 14, or the button's width plus 20 (its 10 pixel
    // margin and a 10 pixel gap).
    QRectF text = callout.adjusted(14, 0, button.isEmpty() ? -14 : -(button.width() + 20), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(f).elidedText(m_selected->title().value_or(QString()), Qt::ElideRight, text.width()));
    if (!button.isEmpty()) {
        // The detail button: an "i" in a ring of the tint colour.
        const QColor tint(0, 122, 255);
        p.setPen(QPen(tint, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(button).adjusted(2, 2, -2, -2));
        QFont i = font();
        i.setPixelSize(15);
        i.setWeight(QFont::Bold);
        i.setItalic(true);
        p.setFont(i);
        p.setPen(tint);
        p.drawText(button, Qt::AlignCenter, QStringLiteral("i"));
    }
    p.restore();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Refits the pending region to the new size, so the region set stays fully shown until the
    // person moves the map.
    if (m_pendingRegion && width() > 0 && height() > 0) {
        const CoordinateRegion region = *m_pendingRegion;
        m_center = WebMercator::project(region.center, 0);
        m_zoom = fittingZoom(region);
        clampCenter();
        invalidateClusters();
    }
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a drag or a click.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->position();
    m_lastDrag = event->position();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Example: a move of (3, 2) has a Manhattan length of 5, over the 4 pixel threshold, so the
    // drag starts.
    if (!m_dragging && (event->position() - m_pressPoint).manhattanLength() > dragThreshold) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        // m_lastDrag still holds the press point on the first drag step, so the map catches up
        // with the movement made inside the threshold.
        panBy(event->position() - m_lastDrag);
        m_lastDrag = event->position();
    }
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragging)
        setCursor(Qt::OpenHandCursor);
    else
        tap(event->position());
    m_dragging = false;
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on a marker is left to the click its first press already made; on bare map it
    // zooms in one level around the pointer.
    if (event->button() == Qt::LeftButton && !markerAt(event->position()))
        zoomBy(1, event->position());
}

void MapView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // A non-empty pixel delta comes from a touchpad scroll; holding Ctrl turns it into a zoom
    // instead.
    if (!pixels.isNull() && !(event->modifiers() & Qt::ControlModifier)) {
        panBy(pixels); // a touchpad's two-finger scroll moves the map
    } else {
        // 120 angle units, one wheel notch, give half a zoom level.
        zoomBy(event->angleDelta().y() / 120.0 * 0.5, event->position());
    }
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    // Alt+Left and the like belong to the window (going back).
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left:
        // Left moves the content right, bringing what lies west into view; each arrow moves 80
        // pixels.
        panBy(QPointF(80, 0));
        break;
    case Qt::Key_Right:
        panBy(QPointF(-80, 0));
        break;
    case Qt::Key_Up:
        panBy(QPointF(0, 80));
        break;
    case Qt::Key_Down:
        panBy(QPointF(0, -80));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1, middle);
        break;
    case Qt::Key_Minus:
        zoomBy(-1, middle);
        break;
    case Qt::Key_BracketLeft:
        rotateBy(-15);
        break;
    case Qt::Key_BracketRight:
        rotateBy(15);
        break;
    default:
        // Other keys go to QWidget, and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool MapView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF at = gesture->position();
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            zoomBy(std::log2(1.0 + gesture->value()), at);
        else if (gesture->gestureType() == Qt::RotateNativeGesture)
            rotateBy(-gesture->value());
        else if (gesture->gestureType() == Qt::SmartZoomNativeGesture)
            zoomBy(1, at);
        // Every native gesture is consumed here, including kinds not handled above.
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            const QPointF at = mapFromGlobal(pinch->centerPoint());
            // The scale factor is relative to the last update, so log2 gives levels: 2 gives one;
            // the positive check keeps log2 defined.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged && pinch->scaleFactor() > 0)
                zoomBy(std::log2(pinch->scaleFactor()), at);
            if (pinch->changeFlags() & QPinchGesture::RotationAngleChanged)
                rotateBy(pinch->rotationAngle() - pinch->lastRotationAngle());
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}
