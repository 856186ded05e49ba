/*
 * Paints the measuring scene: a dark gradient ground, blue lines between stored spots and a red
 * dot on each node. It passes world hit tests to its own PointHitTester.
 */
#include "MeasureSceneView.h"

#include <QLinearGradient>
#include <QPainter>

MeasureSceneView::MeasureSceneView(QWidget *parent) : QWidget(parent), m_session(PointHitTester::make())
{
    setObjectName(QStringLiteral("sceneView"));
    // paintEvent fills every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MeasureSceneView::~MeasureSceneView() = default;

std::optional<QVector3D> MeasureSceneView::hitTest(const QPointF &spot) const
{
    return m_session ? m_session->hitTest(spot, size()) : std::nullopt;
}

void MeasureSceneView::addNode(const Node &node)
{
    m_nodes.append(node);
    update();
}

void MeasureSceneView::addLine(const Node &from, const Node &to)
{
    // Only screen spots are kept, so a line joins where the points were tapped, not their world
    // positions.
    m_lines.append({from.spot, to.spot});
    update();
}

void MeasureSceneView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(58, 58, 60));
    ground.setColorAt(1, QColor(28, 28, 30));
    p.fillRect(rect(), ground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 122, 255), 2));
    for (const auto &[from, to] : m_lines)
        p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 59, 48));
    for (const Node &node : m_nodes)
        p.drawEllipse(node.spot, 5, 5);
}
