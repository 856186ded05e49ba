#pragma once

#include <QList>
#include <QPointF>

// Groups markers that would overlap on screen. Points are in map pixels at
// the zoom shown; a marker joins the first group whose first marker lies
// within radius of it, so the groups are the same however often they are
// made for the same points. Grid buckets keep it linear in the markers.
class MarkerClustering {
public:
    struct Cluster {
        QPointF position;   // the mean of its members
        QList<int> members; // indices into the points, in their order
    };

    MarkerClustering() = delete;

    static QList<Cluster> cluster(const QList<QPointF> &points, double radius);
};
