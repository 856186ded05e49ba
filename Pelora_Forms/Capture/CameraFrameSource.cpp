/*
 * Streams the default video input's frames. The first startRunning builds a capture session,
 * camera and video sink and wires them together, and later starts reuse them. While running, each
 * valid frame is emitted as frameArrived, and a camera error clears running and emits failed with
 * the camera's reason.
 */
#include "CameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

CameraFrameSource::CameraFrameSource() = default;

CameraFrameSource::~CameraFrameSource()
{
    if (m_camera)
        m_camera->stop();
}

bool CameraFrameSource::hasCamera() const
{
    return !QMediaDevices::defaultVideoInput().isNull();
}

void CameraFrameSource::startRunning()
{
    if (!m_camera) {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            emit failed(QStringLiteral("No camera is connected."));
            return;
        }
        m_session = std::make_unique<QMediaCaptureSession>();
        m_camera = std::make_unique<QCamera>(device);
        m_sink = std::make_unique<QVideoSink>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (m_running && frame.isValid())
                emit frameArrived(frame);
        });
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &reason) {
            m_running = false;
            emit failed(reason);
        });
    }
    // Set before start so the first frames pass the check in the frame handler; after stopRunning,
    // late frames are dropped by that same check.
    m_running = true;
    m_camera->start();
}

void CameraFrameSource::stopRunning()
{
    m_running = false;
    if (m_camera)
        m_camera->stop();
}

bool CameraFrameSource::isRunning() const
{
    return m_running;
}
