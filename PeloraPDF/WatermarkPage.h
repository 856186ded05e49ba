#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;

// The watermark over a page: one line of bold 48-point light grey text at 30%
// opacity, turned 45 degrees clockwise about the page's top left corner and
// starting at (half the page width, 40) of the turned page. Drawn as
// outlines, so it is no part of the page's text.
class WatermarkPage {
public:
    static QFont font();
    static QColor color();
    static void draw(QPainter &painter, const QSizeF &pageSize, const QString &text);
};
