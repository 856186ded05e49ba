#pragma once

#include "CoordinateRegion.h"
#include "MapTileLoader.h"
#include "PlaceAnnotation.h"

#include <QList>
#include <QPointF>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>


// Our own map: web map tiles from an XYZ address (without one, a plain grid
// on which the places still stand where they lie), marker pins for the
// annotations, markers that would overlap grouped into one pin showing
// their number, and a callout with the title of the chosen marker and, where
// the delegate asks for it, a detail button.
//
// A person drags to move it, turns the wheel or pinches to zoom (around the
// pointer), double-clicks to zoom in, and turns it with a two-finger
// rotation or the [ and ] keys; the arrow keys move it and + and - zoom.
// A click on a marker opens its callout, on a group zooms in on it.
class MapView : public QWidget {
    Q_OBJECT
public:
    // What the delegate wants of an annotation's marker.
    struct AnnotationView {
        bool canShowCallout = true;
        QString clusteringIdentifier; // markers with the same one group together
        bool hasDetailDisclosure = false;
    };
    // One pin as drawn: a single marker or a group.
    struct ShownMarker {
        QPointF position; // the pin's point, in the view
        QList<std::shared_ptr<PlaceAnnotation>> members;
        bool isCluster() const { return members.size() > 1; }
    };

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // Where tiles come from; empty: the grid. The attribution is drawn in a
    // corner, as tile services ask.
    void setTileSource(const QString &urlTemplate, const QString &attribution);
    MapTileLoader *tileLoader() const;

    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion &region);
    QGeoCoordinate centerCoordinate() const;
    double zoomLevel() const { return m_zoom; }
    // Degrees clockwise from north of the view's top edge.
    double bearing() const { return m_bearing; }
    void setBearing(double degrees);

    void addAnnotations(const QList<std::shared_ptr<PlaceAnnotation>> &annotations);
    QList<std::shared_ptr<PlaceAnnotation>> annotations() const { return m_annotations; }

    std::shared_ptr<PlaceAnnotation> selectedAnnotation() const { return m_selected; }
    void selectAnnotation(const std::shared_ptr<PlaceAnnotation> &annotation);
    void deselectAnnotation();
    // The callout's detail button in the view; empty while none shows.
    QRect calloutAccessoryRect() const;

    QList<ShownMarker> shownMarkers() const;

    // What a person does, also for tests and measurements.
    void panBy(const QPointF &pixels);
    void zoomBy(double levels, const QPointF &anchor);
    void rotateBy(double degrees);
    // A click at point: a marker, a group, the callout's button or the map.
    void tap(const QPointF &point);

    // The delegate.
    std::function<std::optional<AnnotationView>(const std::shared_ptr<PlaceAnnotation> &)> viewFor;
    std::function<void(const std::shared_ptr<PlaceAnnotation> &)> calloutAccessoryControlTapped;
    std::function<void(const QString &error)> didFailLoadingMap;

    static constexpr double clusterRadius = 40;
    // How long after the last zoom step the tiles are drawn smoothly again.
    static constexpr double zoomRestSeconds = 0.15;
    // How many tiles one frame scales smoothly at most.
    static constexpr int tilesSmoothedPerFrame = 2;

Q_SIGNALS:
    void bearingChanged(double degrees);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Marker {
        std::shared_ptr<PlaceAnnotation> annotation;
        AnnotationView view;
    };
    // The view's point of a map point (pixels at the current zoom), and back.
    QPointF toView(const QPointF &mapPoint) const;
    QPointF toMap(const QPointF &viewPoint) const;
    double worldSize() const;
    // The zoom that shows all of region with the pins on its edges whole.
    double fittingZoom(const CoordinateRegion &region) const;
    void clampCenter();
    const QList<ShownMarker> &clusters() const;
    void invalidateClusters();
    void paintTiles(class QPainter &p);
    void paintGrid(QPainter &p);
    void paintMarker(QPainter &p, const ShownMarker &marker) const;
    static const QImage &pinImage();
    static QImage smoothlyScaled(const QImage &tile, const QSize &size);
    void paintCallout(QPainter &p);
    QRectF calloutRect() const;
    std::optional<ShownMarker> markerAt(const QPointF &point) const;
    void zoomToShow(const QList<std::shared_ptr<PlaceAnnotation>> &members);

    QPointer<MapTileLoader> m_tiles;
    QString m_attribution;
    QPointF m_center; // on the map at zoom 0
    double m_zoom = 1;
    double m_bearing = 0;
    std::optional<CoordinateRegion> m_pendingRegion;
    QList<std::shared_ptr<PlaceAnnotation>> m_annotations;
    QList<Marker> m_markers;
    std::shared_ptr<PlaceAnnotation> m_selected;
    // Groups for the zoom they were made at.
    mutable QList<ShownMarker> m_clusterCache; // positions on the map, not in the view
    mutable double m_clusterZoom = -1;
    QPointF m_pressPoint;
    QPointF m_lastDrag;
    bool m_dragging = false;
    bool m_pressed = false;
    // Zooming draws tiles fast; a rest draws them smoothly from scaled copies.
    bool m_zooming = false;
    quint64 m_zoomSteps = 0;
    QHash<quint64, QImage> m_scaledTiles;
    QSize m_scaledTileSize;
    int m_scaledTileZoom = -1;
};
