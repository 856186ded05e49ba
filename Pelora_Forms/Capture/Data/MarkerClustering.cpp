/*
 * Builds the clusters in one pass over the points, in their order, then moves each cluster of two
 * or more to its members' mean. Until that last pass, a cluster's position is its first member,
 * and a hash from grid cell to cluster indices is the only lookup.
 */
#include "MarkerClustering.h"

#include <QHash>

#include <cmath>

QList<MarkerClustering::Cluster> MarkerClustering::cluster(const QList<QPointF> &points, double radius)
{
    QList<Cluster> clusters;
    // With no radius, each point is a cluster of its own, in input order.
    if (radius <= 0) {
        for (int i = 0; i < points.size(); ++i)
            clusters.append({points.at(i), {i}});
        return clusters;
    }
    // Each group is found through the cell of its first marker.
    auto cellOf = [radius](const QPointF &p) {
        // floor keeps negative coordinates in their own cell: with radius 10, x = -3 falls in cell
        // -1, not 0.
        return qMakePair(static_cast<qint64>(std::floor(p.x() / radius)),
                         static_cast<qint64>(std::floor(p.y() / radius)));
    };
    QHash<QPair<qint64, qint64>, QList<int>> groupsByCell;
    const double radiusSquared = radius * radius;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF p = points.at(i);
        const auto [cx, cy] = cellOf(p);
        int joined = -1;
        // A founder within radius lies at most one cell away on each axis, so the 3×3
        // neighbourhood is enough.
        for (qint64 dx = -1; dx <= 1 && joined < 0; ++dx) {
            for (qint64 dy = -1; dy <= 1 && joined < 0; ++dy) {
                const auto found = groupsByCell.constFind(qMakePair(cx + dx, cy + dy));
                if (found == groupsByCell.constEnd())
                    continue;
                for (int group : *found) {
                    const QPointF first = points.at(clusters.at(group).members.first());
                    const QPointF d = p - first;
                    if (d.x() * d.x() + d.y() * d.y() <= radiusSquared) {
                        joined = group;
                        break;
                    }
                }
            }
        }
        if (joined < 0) {
            // Only a cluster's founder is bucketed, by its own cell.
            groupsByCell[qMakePair(cx, cy)].append(static_cast<int>(clusters.size()));
            clusters.append({p, {i}});
        } else {
            clusters[joined].members.append(i);
        }
    }
    for (Cluster &c : clusters) {
        if (c.members.size() < 2)
            continue;
        QPointF sum;
        for (int member : c.members)
            sum += points.at(member);
        c.position = sum / static_cast<double>(c.members.size());
    }
    return clusters;
}
