/*
 * Paints the barcode camera preview. setFrame stores the latest frame and schedules a repaint.
 * paintEvent draws the frame covering the view, dims everything outside the centred scanning frame
 * and outlines that frame in green. cropFrame is computed from the current size, so callers must
 * read it again after the view is resized.
 */
#include "BarcodePreviewView.h"

#include "KuvConstants.h"
#include "VideoFramePicture.h"

#include <QPainter>
#include <QPainterPath>

using Metrics = KuvConstants::PaymentCardScanScreen::Metrics;

BarcodePreviewView::BarcodePreviewView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraLayer"));
    // paintEvent fills the whole rect black first, so Qt does not need to clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BarcodePreviewView::setFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    update();
}

QRect BarcodePreviewView::cropFrame() const
{
    const QSize size(static_cast<int>(Metrics::frameWidth()), static_cast<int>(Metrics::frameHeight()));
    // With a view 375 wide and a frame 275 wide, x = 187 - 137 = 50; integer division can shift
    // the frame by a pixel.
    return QRect(QPoint(width() / 2 - size.width() / 2, height() / 2 - size.height() / 2), size);
}

void BarcodePreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // Aspect fill: scaled to cover the view, the overflow cut off; only the
    // pixels shown are converted.
    const qreal ratio = devicePixelRatioF();
    // The size is given in device pixels so the picture stays sharp on dense screens;
    // setDevicePixelRatio then draws it at logical size.
    QImage picture = VideoFramePicture::covering(m_frame, (QSizeF(size()) * ratio).toSize());
    if (!picture.isNull()) {
        picture.setDevicePixelRatio(ratio);
        p.drawImage(QPoint(0, 0), picture);
    }
    const QRectF frame = cropFrame();
    const double radius = Metrics::cornerRadius();
    QPainterPath dimmed;
    // Odd-even filling makes the rounded rect a hole, so only the area around the scanning frame
    // is dimmed.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(rect());
    dimmed.addRoundedRect(frame, radius, radius);
    p.fillPath(dimmed, QColor(0, 0, 0, 128));
    const double border = Metrics::borderWidth();
    p.setPen(QPen(Qt::green, border));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width so the whole stroke lies inside the frame instead of straddling
    // its edge.
    p.drawRoundedRect(frame.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
}
