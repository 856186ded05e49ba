#pragma once

#include "PeloraRowInputTemplate.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;

// A free-hand drawing pad for one finger or the mouse. Strokes are smoothed
// into cubic curves while they are drawn; the points not yet in a curve are
// drawn too, up to the latest, and kept when the stroke ends. When a stroke
// ends, everything so far is flattened into one transparent picture the size
// of the pad, which is copied to the input template's image. Only one touch
// point is followed.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);

    // Receives the drawn image.
    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const { return m_inputTemplate; }
    void setInputTemplate(std::shared_ptr<PeloraRowInputTemplate> inputTemplate);

    // The wipe button in the top trailing corner; made on first use.
    QPushButton *clearButton();

    // Told true when a stroke begins and false when it ends.
    std::function<void(bool)> isDrawingHandler;

    // Every finished stroke; each assignment is copied to the template.
    const std::optional<QImage> &image() const { return m_image; }
    void setImage(std::optional<QImage> image);

    // The stroke in progress, in whole curves; empty between strokes.
    const QPainterPath &path() const { return m_path; }
    // Its end: from the last curve's end through the points that make no
    // curve yet.
    QPainterPath tail() const;
    int pointCounter() const { return m_pointCounter; }
    const std::array<QPointF, 5> &points() const { return m_points; }

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);

    static constexpr double lineWidth = 1.0;

    void clearCanvas();
    void layoutClearButton();
    void clearTapped();
    // Flattens image and path into a new image.
    void snapshotImage();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // Draws image and stroke; subclasses paint their look below it first.
    void drawContent(QPainter &painter) const;

private:
    void strokeBegan(const QPointF &location);
    void strokeMoved(const QPointF &location);
    // At the point the finger or button left, when known.
    void strokeEnded(std::optional<QPointF> lastLocation = std::nullopt);
    bool handleTouch(QEvent *event);
    QPen strokePen() const;

    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
    QPushButton *m_clearButton = nullptr;
    std::optional<QImage> m_image;
    QPainterPath m_path;
    std::array<QPointF, 5> m_points{};
    int m_pointCounter = 0;
    QColor m_strokeColor = Qt::black;

    // Whether a stroke is under way, and which touch point draws it (-1: the
    // mouse); further fingers and buttons are ignored meanwhile.
    bool m_stroking = false;
    int m_touchId = -1;
};
