#pragma once

// The stamp's place on a page found by looking at every place in turn, at
// whole points from the margins' corner, and keeping the nearest free one:
// slow on a poster page, plainly right. The preview's own search must find
// the same place on every page.
#include "PDFTableLayout.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

inline std::optional<QRectF> stampPlaceAtEveryPlace(const QImage &look, const QSizeF &pageSize)
{
    if (look.isNull() || pageSize.width() <= 0 || pageSize.height() <= 0)
        return std::nullopt;
    QImage paper(look.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(0, 0, look);
    }
    const int width = paper.width();
    const int height = paper.height();
    std::vector<int> sums(size_t(width + 1) * size_t(height + 1), 0);
    const auto at = [&](int x, int y) -> int & { return sums[size_t(y) * size_t(width + 1) + size_t(x)]; };
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(paper.constScanLine(y));
        int row = 0;
        for (int x = 0; x < width; ++x) {
            row += std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) < 220 ? 1 : 0;
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    const qreal scaleX = width / pageSize.width();
    const qreal scaleY = height / pageSize.height();
    const auto drawnIn = [&](const QRectF &r) {
        const int left = std::clamp(int(std::floor(r.left() * scaleX)), 0, width);
        const int top = std::clamp(int(std::floor(r.top() * scaleY)), 0, height);
        const int right = std::clamp(int(std::ceil(r.right() * scaleX)), 0, width);
        const int bottom = std::clamp(int(std::ceil(r.bottom() * scaleY)), 0, height);
        return at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top) > 0;
    };
    constexpr qreal clearance = 3;
    const QRectF signature = PDFTableLayout::signatureRect(pageSize);
    const auto isFree = [&](const QRectF &r) {
        const QRectF around = r.adjusted(-clearance, -clearance, clearance, clearance);
        return !around.intersects(signature) && !drawnIn(around);
    };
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
