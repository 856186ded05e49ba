/*
 * Shows video from its own QVideoSink: each valid frame is copied to a QImage and painted scaled
 * to fit and centred. clearFrame blanks the view.
 */
#include "PlayerView.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace Vistrel {

PlayerView::PlayerView(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &PlayerView::frameChanged);
}

PlayerView::~PlayerView() = default;

void PlayerView::frameChanged(const QVideoFrame &frame)
{
    // An invalid frame ends a stream: the last picture stays up.
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    update();
}

void PlayerView::clearFrame()
{
    m_frame = QImage();
    update();
}

void PlayerView::paintEvent(QPaintEvent *)
{
    // Nothing is painted while no frame is held, so the parent shows through.
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    // A 1920x1080 frame in a 400x400 view fits to 400x225 and starts 87 pixels down.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, m_frame);
}

} // namespace Vistrel
