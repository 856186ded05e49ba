#pragma once

#include <QRect>
#include <QVideoFrame>
#include <QWidget>

// The barcode scanner's camera picture: the latest frame filling the view
// (cut to its shape, not squeezed), everything but the scanning frame
// dimmed to half, and the frame itself, 275 x 180 with rounded corners and
// a green border, in the middle.
class BarcodePreviewView : public QWidget {
    Q_OBJECT
public:
    explicit BarcodePreviewView(QWidget *parent = nullptr);

    void setFrame(const QVideoFrame &frame);
    // The scanning frame, in the view's coordinates.
    QRect cropFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVideoFrame m_frame;
};
