/*
 * Draws free-hand strokes from the mouse or one touch point and hands the result to the input
 * template. The mouse and touch handlers feed strokeBegan, strokeMoved and strokeEnded, which
 * gather points in m_points and turn each full set into a cubic in m_path. On release they add the
 * leftover tail and flatten the stored image plus m_path into a new image. Painting shows the
 * image, the whole curves and the tail.
 */
#include "Canvas.h"

#include "ImageAssets.h"

#include <QEventPoint>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTouchEvent>

namespace {

constexpr int clearButtonSize = 50;

} // namespace

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The pad fills with its own strokes; the cursor says it draws.
    setCursor(Qt::CrossCursor);
    // Made here so the button exists and sits at the top right from the start; resizeEvent keeps
    // it there.
    layoutClearButton();
}

void Canvas::setInputTemplate(std::shared_ptr<PeloraRowInputTemplate> inputTemplate)
{
    m_inputTemplate = std::move(inputTemplate);
}

QPushButton *Canvas::clearButton()
{
    if (!m_clearButton) {
        m_clearButton = new QPushButton(this);
        m_clearButton->setObjectName(QStringLiteral("clearButton"));
        m_clearButton->setToolTip(tr("Clear the signature"));
        m_clearButton->setAccessibleName(tr("Clear the signature"));
        m_clearButton->setFlat(true);
        m_clearButton->setCursor(Qt::PointingHandCursor);
        m_clearButton->setFocusPolicy(Qt::TabFocus);
        m_clearButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        connect(m_clearButton, &QPushButton::clicked, this, &Canvas::clearTapped);
    }
    return m_clearButton;
}

void Canvas::layoutClearButton()
{
    QPushButton *button = clearButton();
    const QSize size(clearButtonSize, clearButtonSize);
    button->setIcon(ImageAssets::icon(QStringLiteral("clear"), size));
    // Aspect fill: the picture covers the whole button.
    button->setIconSize(size);
    button->setFixedSize(size);
    button->move(width() - clearButtonSize, 0);
    button->raise();
}

void Canvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only moved, not resized, so it stays flush with the right edge at any width: at x 250 for a
    // pad 300 wide.
    clearButton()->move(width() - clearButtonSize, 0);
}

void Canvas::setImage(std::optional<QImage> image)
{
    m_image = std::move(image);
    if (m_inputTemplate)
        m_inputTemplate->setImage(m_image);
}

void Canvas::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    update();
}

void Canvas::clearTapped()
{
    clearCanvas();
}

void Canvas::clearCanvas()
{
    setImage(std::nullopt);
    update();
}

QPen Canvas::strokePen() const
{
    return QPen(m_strokeColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Canvas::snapshotImage()
{
    const qreal ratio = devicePixelRatioF();
    // In device pixels, never below 1 x 1: a 200 x 100 pad at ratio 2 gives 400 x 200, and the
    // ratio set on it lets the painter below work in the pad's own coordinates.
    QImage rendering((QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    rendering.setDevicePixelRatio(ratio);
    rendering.fill(Qt::transparent);
    {
        QPainter painter(&rendering);
        painter.setRenderHint(QPainter::Antialiasing);
        // The earlier picture keeps its size and place, so whatever of it lies beyond a smaller
        // pad is cut off.
        if (m_image)
            painter.drawImage(QPointF(0, 0), *m_image);
        painter.setPen(strokePen());
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_path);
    }
    setImage(std::move(rendering));
}

void Canvas::strokeBegan(const QPointF &location)
{
    m_stroking = true;
    m_pointCounter = 0;
    m_points[0] = location;
    if (isDrawingHandler)
        isDrawingHandler(true);
}

void Canvas::strokeMoved(const QPointF &location)
{
    ++m_pointCounter;
    // Index 1 to 4: after a curve the counter restarts at 1, so the first curve takes four moves
    // and each later one three.
    m_points[static_cast<size_t>(m_pointCounter)] = location;
    if (m_pointCounter != 4) {
        update(); // the tail follows the point
        return;
    }
    // One cubic from P0 with P1 and P2 as control points, ending halfway
    // between P2 and P4, where the next one starts: the joins stay smooth.
    m_points[3] = (m_points[2] + m_points[4]) / 2.0;
    // Worked: with P2 at (10, 0) and P4 at (20, 0) the curve ends at (15, 0), which becomes P0 of
    // the next curve, with P4 as its P1, so both curves meet along the line from P2 to P4.
    m_path.moveTo(m_points[0]);
    m_path.cubicTo(m_points[1], m_points[2], m_points[3]);
    m_points = {m_points[3], m_points[4], QPointF(), QPointF(), QPointF()};
    m_pointCounter = 1;
    update();
}

QPainterPath Canvas::tail() const
{
    QPainterPath tail;
    // Between strokes, or with only P0 known, nothing is drawn beyond the whole curves.
    if (!m_stroking || m_pointCounter <= 0)
        return tail;
    const auto &p = m_points;
    tail.moveTo(p[0]);
    switch (m_pointCounter) {
    case 1:
        tail.lineTo(p[1]);
        break;
    case 2:
        tail.quadTo(p[1], p[2]);
        break;
    default:
        tail.cubicTo(p[1], p[2], p[3]);
        // Only reached from strokeEnded, which can add the release point as a fourth; strokeMoved
        // turns four points into a curve at once.
        if (m_pointCounter == 4)
            tail.lineTo(p[4]);
        break;
    }
    return tail;
}

void Canvas::strokeEnded(std::optional<QPointF> lastLocation)
{
    // The stroke goes on to where it was let go: the points after the last
    // whole curve, and the release point when the last move did not reach it.
    if (lastLocation && m_pointCounter < 4 && *lastLocation != m_points[static_cast<size_t>(m_pointCounter)]) {
        ++m_pointCounter;
        m_points[static_cast<size_t>(m_pointCounter)] = *lastLocation;
    }
    // The order matters: the tail joins m_path before m_stroking is cleared, since tail is empty
    // afterwards. The snapshot then takes m_path before it is reset, so the stroke ends up in the
    // image.
    m_path.addPath(tail());
    m_stroking = false;
    m_touchId = -1;
    snapshotImage();
    update();
    m_path = QPainterPath();
    m_pointCounter = 0;
    if (isDrawingHandler)
        isDrawingHandler(false);
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    // A second button, or a press during a touch stroke, does not start a new stroke.
    if (event->button() != Qt::LeftButton || m_stroking) {
        event->ignore();
        return;
    }
    m_touchId = -1;
    strokeBegan(event->position());
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_stroking || m_touchId != -1) {
        event->ignore();
        return;
    }
    strokeMoved(event->position());
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_stroking || m_touchId != -1 || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    strokeEnded(event->position());
    event->accept();
}

bool Canvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return handleTouch(event);
    default:
        return QWidget::event(event);
    }
}

bool Canvas::handleTouch(QEvent *event)
{
    auto *touch = static_cast<QTouchEvent *>(event);
    // Every touch event is accepted, so the sequence keeps arriving after TouchBegin even when it
    // starts no stroke.
    event->accept();
    if (event->type() == QEvent::TouchCancel) {
        // A cancel ends only a finger's stroke; a mouse stroke under way is kept.
        if (m_stroking && m_touchId != -1)
            strokeEnded();
        return true;
    }
    const QList<QEventPoint> &points = touch->points();
    if (!m_stroking) {
        // The first finger down draws; a mouse stroke under way keeps going.
        for (const QEventPoint &point : points) {
            if (point.state() == QEventPoint::Pressed) {
                m_touchId = point.id();
                strokeBegan(point.position());
                break;
            }
        }
        return true;
    }
    // The stroke is the mouse's, so touches are swallowed until it ends.
    if (m_touchId == -1)
        return true;
    for (const QEventPoint &point : points) {
        if (point.id() != m_touchId)
            continue;
        if (point.state() == QEventPoint::Released)
            strokeEnded(point.position());
        else if (point.state() == QEventPoint::Updated)
            strokeMoved(point.position());
        return true;
    }
    // The tracked finger went missing (the sequence ended without it).
    if (event->type() == QEvent::TouchEnd)
        strokeEnded();
    return true;
}

void Canvas::drawContent(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture at its own size: what shows is what the row keeps, also
    // after the pad was resized.
    if (m_image)
        painter.drawImage(QPointF(0, 0), *m_image);
    painter.setPen(strokePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path);
    painter.drawPath(tail());
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContent(painter);
}
