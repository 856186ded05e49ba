#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

namespace Vistrel {

// A view that shows video: whatever player sends its frames to the view's
// sink is drawn in it, scaled to fit and centred.
class PlayerView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerView(QWidget *parent = nullptr);
    ~PlayerView() override;

    QVideoSink *videoSink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Forgets the frame on show, for a new video.
    void clearFrame();

private:
    void frameChanged(const QVideoFrame &frame);

    QVideoSink *m_sink;
    QImage m_frame;
};

} // namespace Vistrel
