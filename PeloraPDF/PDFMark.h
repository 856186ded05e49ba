#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// One mark a person made on a page: a pen stroke, a highlight over text or a
// text box. Coordinates are points on the page as it is shown (its crop box
// after its rotation), origin at the top left, y growing downwards: the
// coordinates a viewer shows the page in.
struct PDFMark {
    enum class Kind { ink, highlight, text };

    Kind kind = Kind::ink;
    int page = 0; // from 0
    QColor color = Qt::black;

    // ink: the points as drawn, and the pen's width.
    QList<QPointF> points;
    qreal width = 2;
    // highlight: one four-cornered polygon per line of text covered, corners
    // in the order top left, top right, bottom right, bottom left.
    QList<QPolygonF> quads;
    // text: the box and what it says.
    QRectF rect;
    QString text;
    qreal fontSize = 14;

    static PDFMark ink(int page, const QList<QPointF> &points, const QColor &color, qreal width);
    static PDFMark highlight(int page, const QList<QPolygonF> &quads, const QColor &color);
    // A one-line box whose top left corner is at topLeft, sized to its text.
    static PDFMark textBox(int page, const QPointF &topLeft, const QString &text, const QColor &color,
                           qreal fontSize = 14);

    // The stroke as drawn: jitter smoothed away and joined by curves through
    // the midpoints between points. A single point is a dot.
    QPainterPath inkPath() const;
    // What the mark covers on the page, the pen's width included.
    QRectF bounds() const;

    // Space between a text box's edge and its text.
    static constexpr qreal textPadding = 4;
};
