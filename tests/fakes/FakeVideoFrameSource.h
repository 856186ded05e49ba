#pragma once

#include "VideoFrameSource.h"

#include <QImage>
#include <QPointer>
#include <QVideoFrameFormat>

#include <cstring>

// A camera that shows what the test hands it: each frame pushed while it
// runs arrives as the camera's would. Whether there is a camera is the
// test's to say.
class FakeVideoFrameSource : public VideoFrameSource {
public:
    bool hasCamera() const override { return cameraConnected; }
    void startRunning() override
    {
        running = true;
        ++starts;
    }
    void stopRunning() override { running = false; }
    bool isRunning() const override { return running; }

    // Sends the picture as a frame of that pixel format; nothing while stopped.
    void push(const QImage &picture, QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_YUYV)
    {
        if (running)
            emit frameArrived(frame(picture, format));
    }
    // Sends a frame made beforehand, as the camera hands over its own.
    void push(const QVideoFrame &frame)
    {
        if (running)
            emit frameArrived(frame);
    }
    void fail(const QString &reason) { emit failed(reason); }

    // The picture as a camera frame: luminance as the camera would send it
    // in that format (chroma neutral), or the picture's own pixels for RGB.
    static QVideoFrame frame(const QImage &picture, QVideoFrameFormat::PixelFormat format)
    {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        QVideoFrame out(QVideoFrameFormat(picture.size(), format));
        out.map(QVideoFrame::WriteOnly);
        const int w = picture.width();
        for (int y = 0; y < picture.height(); ++y) {
            const uchar *luma = grey.constScanLine(y);
            uchar *row = out.bits(0) + y * out.bytesPerLine(0);
            switch (format) {
            case QVideoFrameFormat::Format_YUYV:
            case QVideoFrameFormat::Format_UYVY: {
                const int lumaAt = format == QVideoFrameFormat::Format_YUYV ? 0 : 1;
                for (int x = 0; x < w; ++x) {
                    row[2 * x + lumaAt] = luma[x];
                    row[2 * x + 1 - lumaAt] = 128;
                }
                break;
            }
            case QVideoFrameFormat::Format_XRGB8888:
                std::memcpy(row, rgb.constScanLine(y), static_cast<size_t>(w) * 4);
                break;
            default: // planar: the first plane is the luminance
                std::memcpy(row, luma, static_cast<size_t>(w));
                break;
            }
        }
        for (int plane = 1; plane < out.planeCount(); ++plane)
            std::memset(out.bits(plane), 128, static_cast<size_t>(out.mappedBytes(plane)));
        out.unmap();
        return out;
    }

    bool cameraConnected = true;
    bool running = false;
    int starts = 0;
};

// While one lives, every barcode scanner made gets a fake camera; the last
// one made is `latest`.
struct ScopedFakeCamera {
    ScopedFakeCamera()
    {
        VideoFrameSource::setMaker([this] {
            auto source = std::make_unique<FakeVideoFrameSource>();
            source->cameraConnected = cameraConnected;
            latest = source.get();
            return source;
        });
    }
    ~ScopedFakeCamera() { VideoFrameSource::setMaker(nullptr); }
    ScopedFakeCamera(const ScopedFakeCamera &) = delete;
    ScopedFakeCamera &operator=(const ScopedFakeCamera &) = delete;

    bool cameraConnected = true;
    QPointer<FakeVideoFrameSource> latest;
};
