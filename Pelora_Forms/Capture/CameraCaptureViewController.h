#pragma once

#include "MediaPicker.h"
#include "ViewController.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QMediaRecorder;
class QPushButton;
class QStackedWidget;
class QVideoWidget;

// The camera screen: a live picture of the default camera, a shutter that
// takes a photo or starts and stops a recording, then "Retake" or "Use
// Photo" / "Use Video". It dismisses itself and then tells `finished` once:
// the photo, the recording's file (the app's own, removed once read), or
// none for "Cancel". A camera that fails shows why and offers only "Cancel".
class CameraCaptureViewController : public ViewController {
    Q_OBJECT
public:
    explicit CameraCaptureViewController(MediaPicker::MediaType media, QWidget *parent = nullptr);
    ~CameraCaptureViewController() override;

    MediaPicker::Completion finished;

    void viewDidLoad() override;
    void viewWillDisappear(bool removingFromParent) override;

    QPushButton *shutterButton() const { return m_shutter; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *messageLabel() const { return m_message; }

private:
    void startCamera();
    void shutterPressed();
    void showTaken(const QImage &preview);
    void retake();
    void use();
    void cancel();
    void fail(const QString &reason);
    void finish(const std::optional<MediaPicker::Info> &info);
    void removeRecording();
    QString newRecordingPath() const;

    MediaPicker::MediaType m_media;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_imageCapture;
    std::unique_ptr<QMediaRecorder> m_recorder;

    QStackedWidget *m_stage = nullptr;
    QVideoWidget *m_preview = nullptr;
    QLabel *m_still = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_shutter = nullptr;
    QPushButton *m_retake = nullptr;
    QPushButton *m_use = nullptr;

    std::optional<QImage> m_photo;
    QString m_recording; // the finished recording's file
    bool m_finished = false;
};
