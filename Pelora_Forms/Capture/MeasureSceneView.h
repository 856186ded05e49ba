#pragma once

#include "PointHitTester.h"

#include <QList>
#include <QPointF>
#include <QVector3D>
#include <QWidget>

#include <memory>

// The measuring screen's view of the world: the camera picture where there
// is tracking, a plain dark ground where there is none, with a small red
// sphere at each placed point and a blue line from each point to the next.
// Each view runs its own tracking session (its hit tester).
class MeasureSceneView : public QWidget {
    Q_OBJECT
public:
    struct Node {
        QVector3D position; // in the world, metres
        QPointF spot;       // where it was tapped in the view
    };

    explicit MeasureSceneView(QWidget *parent = nullptr);
    ~MeasureSceneView() override;

    // The world point behind spot, when tracking finds one.
    std::optional<QVector3D> hitTest(const QPointF &spot) const;

    void addNode(const Node &node);
    // A line from one point to another, drawn between their spots.
    void addLine(const Node &from, const Node &to);
    QList<Node> nodes() const { return m_nodes; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<PointHitTester> m_session;
    QList<Node> m_nodes;
    QList<QPair<QPointF, QPointF>> m_lines;
};
