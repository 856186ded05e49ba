#pragma once

// The stamp's place on a page found by looking at every place in turn, at
// whole points from the margins' corner, and keeping the nearest free one:
// slow on a poster page, plainly right. The preview's own search must find
// the same place on every page.
#include "PDFPreviewEditor.h"
#include "PDFTableLayout.h"

#include <QImage>
#include <QRectF>

#include <cmath>
#include <optional>

inline std::optional<QRectF> stampPlaceAtEveryPlace(const QImage &look, const QSizeF &pageSize)
{
    if (look.isNull() || pageSize.width() <= 0 || pageSize.height() <= 0)
        return std::nullopt;
    const PDFPreviewEditor::DrawnPage page(look, pageSize);
    const auto isFree = [&](const QRectF &r) { return page.isFree(r); };
    const QRectF own = PDFTableLayout::stampRect(pageSize);
    if (isFree(own))
        return own;
    std::optional<QRectF> nearest;
    qreal nearestDistance = 0;
    const qreal lastX = pageSize.width() - PDFTableLayout::textLeft - own.width();
    const qreal lastY = own.top();
    for (qreal y = PDFTableLayout::margin; y <= lastY; ++y) {
        for (qreal x = PDFTableLayout::textLeft; x <= lastX; ++x) {
            const qreal distance = std::hypot(x - own.left(), y - own.top());
            if (nearest && distance >= nearestDistance)
                continue;
            const QRectF place(QPointF(x, y), own.size());
            if (isFree(place)) {
                nearest = place;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}
