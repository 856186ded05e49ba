#pragma once

#include "VideoFrameSource.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The default video camera's frames through QtMultimedia. The camera is
// opened at the first start and let go with the source.
class CameraFrameSource : public VideoFrameSource {
    Q_OBJECT
public:
    CameraFrameSource();
    ~CameraFrameSource() override;

    bool hasCamera() const override;
    void startRunning() override;
    void stopRunning() override;
    bool isRunning() const override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    bool m_running = false;
};
