#pragma once

#include "BarcodeDecoder.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVideoFrame>

#include <optional>

// Looks for a barcode in camera frames on a worker thread of its own, one
// frame at a time: frames offered while the worker still decodes the one
// before are dropped, so the camera never queues up behind it. The first
// code read is told once (codeRead, on the main thread), and then the
// reader stops. A reading that one frame alone does not make sure (a short
// code that may be a piece of a longer one, BarcodeDecoder::Reading) is told
// when the next frame that reads a code reads the same.
class BarcodeFrameReader : public QObject {
    Q_OBJECT
public:
    explicit BarcodeFrameReader(QObject *parent = nullptr);
    // Waits for the frame being decoded.
    ~BarcodeFrameReader() override;

    void offer(const QVideoFrame &frame);
    // No more frames are taken, and a code still on its way is not told.
    void stop();

    bool isBusy() const { return m_busy; }
    int decodedFrames() const { return m_decoded; }
    int droppedFrames() const { return m_dropped; }

    // The decoding itself, on the calling thread: the frame's luminance is
    // read in place where the frame has it (greyscale, planar and packed
    // YUV), other frames are converted first.
    static std::optional<BarcodeDecoder::Reading> reading(const QVideoFrame &frame);
    // The code this frame alone gives.
    static std::optional<QString> read(const QVideoFrame &frame);

Q_SIGNALS:
    void codeRead(const QString &code);

private:
    void decoded(const std::optional<BarcodeDecoder::Reading> &reading);

    QThreadPool m_worker;
    bool m_busy = false;
    bool m_stopped = false;
    int m_decoded = 0;
    int m_dropped = 0;
    // The last reading that waits for a frame to agree.
    std::optional<QString> m_unsure;
};
