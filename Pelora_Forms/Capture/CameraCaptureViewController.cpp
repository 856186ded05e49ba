/*
 * Full-screen camera for one photo or one video, chosen by the MediaType given at construction.
 * viewDidLoad builds the two bars and a stack of three pages (live preview, taken still, message),
 * then starts the camera. The shutter either captures an image or starts and stops recording, and
 * recorder state changes drive the buttons. Retake returns to the preview and deletes any
 * recording. Use and Cancel both go through finish, which runs once, dismisses the screen and then
 * hands a MediaPicker::Info or nullopt to finished.
 */
#include "CameraCaptureViewController.h"

#include "AppPaths.h"
#include "CameraBarButton.h"
#include "UiAppearance.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoWidget>

CameraCaptureViewController::CameraCaptureViewController(MediaPicker::MediaType media, QWidget *parent)
    : ViewController(parent), m_media(media)
{
    setObjectName(QStringLiteral("cameraCapture"));
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

CameraCaptureViewController::~CameraCaptureViewController()
{
    // Stop before the session's parts go, in the order they were joined.
    if (m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState)
        m_recorder->stop();
    if (m_camera)
        m_camera->stop();
    // Not finished means the file was never handed over, so it is deleted here; after use(), the
    // receiver of the Info owns it.
    if (!m_finished)
        removeRecording();
}

void CameraCaptureViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::black);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    m_cancel = makeCameraBarButton(QStringLiteral("Cancel"), QStringLiteral("cameraCancelButton"), this);
    top->addWidget(m_cancel);
    top->addStretch(1);
    column->addLayout(top);

    m_stage = new QStackedWidget(this);
    m_preview = new QVideoWidget(m_stage);
    m_still = new QLabel(m_stage);
    m_still->setAlignment(Qt::AlignCenter);
    m_message = new QLabel(m_stage);
    m_message->setObjectName(QStringLiteral("cameraMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: white; font-size: 15px; padding: 20px;"));
    // The preview is added first, so QStackedWidget shows it at the start; the other pages are
    // picked by pointer.
    m_stage->addWidget(m_preview);
    m_stage->addWidget(m_still);
    m_stage->addWidget(m_message);
    column->addWidget(m_stage, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 20);
    m_retake = makeCameraBarButton(QStringLiteral("Retake"), QStringLiteral("cameraRetakeButton"), this);
    const bool photo = m_media == MediaPicker::MediaType::Image;
    m_shutter = makeCameraBarButton(photo ? QStringLiteral("Take Photo") : QStringLiteral("Record"),
                                    QStringLiteral("shutterButton"), this);
    m_use = makeCameraBarButton(photo ? QStringLiteral("Use Photo") : QStringLiteral("Use Video"),
                                QStringLiteral("cameraUseButton"), this);
    bottom->addWidget(m_retake);
    bottom->addStretch(1);
    bottom->addWidget(m_shutter);
    bottom->addStretch(1);
    bottom->addWidget(m_use);
    column->addLayout(bottom);
    // Retake and Use stay hidden until something has been taken.
    m_retake->hide();
    m_use->hide();

    connect(m_cancel, &QPushButton::clicked, this, &CameraCaptureViewController::cancel);
    markAsCancel(m_cancel);
    connect(m_shutter, &QPushButton::clicked, this, &CameraCaptureViewController::shutterPressed);
    connect(m_retake, &QPushButton::clicked, this, &CameraCaptureViewController::retake);
    connect(m_use, &QPushButton::clicked, this, &CameraCaptureViewController::use);

    // Started after the stack is built, so m_preview exists before it is set as the video output.
    startCamera();
}

void CameraCaptureViewController::startCamera()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // Without a camera no session is made; fail hides the shutter, so nothing can be captured.
    if (device.isNull()) {
        fail(QStringLiteral("No camera is connected."));
        return;
    }
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = std::make_unique<QCamera>(device);
    m_session->setCamera(m_camera.get());
    m_session->setVideoOutput(m_preview);
    // Camera, capture and recorder errors all lead to fail and its message page.
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &reason) { fail(reason); });
    if (m_media == MediaPicker::MediaType::Image) {
        m_imageCapture = std::make_unique<QImageCapture>();
        m_session->setImageCapture(m_imageCapture.get());
        connect(m_imageCapture.get(), &QImageCapture::imageCaptured, this,
                [this](int, const QImage &image) { showTaken(image); });
        connect(m_imageCapture.get(), &QImageCapture::errorOccurred, this,
                [this](int, QImageCapture::Error, const QString &reason) { fail(reason); });
    } else {
        // A microphone is added only when an audio input exists; otherwise the recording has no
        // sound.
        if (!QMediaDevices::audioInputs().isEmpty()) {
            auto *microphone = new QAudioInput(this);
            m_session->setAudioInput(microphone);
        }
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session->setRecorder(m_recorder.get());
        // An MPEG-4 container, matching the .mp4 name from newRecordingPath.
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder->setMediaFormat(format);
        m_recorder->setQuality(QMediaRecorder::NormalQuality);
        connect(m_recorder.get(), &QMediaRecorder::errorOccurred, this,
                [this](QMediaRecorder::Error, const QString &reason) { fail(reason); });
        connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, this,
                [this](QMediaRecorder::RecorderState state) {
                    // Cancel is disabled while recording, so the screen cannot be closed
                    // mid-recording.
                    if (state == QMediaRecorder::RecordingState) {
                        m_shutter->setText(QStringLiteral("Stop"));
                        m_cancel->setEnabled(false);
                    } else if (state == QMediaRecorder::StoppedState && m_recorder) {
                        m_cancel->setEnabled(true);
                        const QString file = m_recorder->actualLocation().toLocalFile();
                        // The location actually written is checked on disk; a stop without a file
                        // returns the shutter to Record for another try.
                        if (!file.isEmpty() && QFileInfo::exists(file)) {
                            m_recording = file;
                            m_shutter->hide();
                            m_retake->show();
                            m_use->show();
                            m_message->setText(QStringLiteral("Video recorded"));
                            m_stage->setCurrentWidget(m_message);
                        } else {
                            m_shutter->setText(QStringLiteral("Record"));
                        }
                    }
                });
    }
    m_camera->start();
}

void CameraCaptureViewController::shutterPressed()
{
    if (m_imageCapture) {
        // Presses while capture is not ready are ignored.
        if (m_imageCapture->isReadyForCapture())
            m_imageCapture->capture();
        return;
    }
    if (!m_recorder)
        return;
    if (m_recorder->recorderState() == QMediaRecorder::RecordingState) {
        m_recorder->stop();
        return;
    }
    // Each recording gets a new file, so a retake never writes over the previous one.
    m_recorder->setOutputLocation(QUrl::fromLocalFile(newRecordingPath()));
    m_recorder->record();
}

QString CameraCaptureViewController::newRecordingPath() const
{
    const QString folder = QDir(AppPaths::caches()).filePath(QStringLiteral("recordings"));
    AppPaths::ensureFolder(folder);
    // Gives, for example, recordings/<uuid>.mp4 inside the app's caches folder.
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
}

void CameraCaptureViewController::showTaken(const QImage &preview)
{
    // A null image leaves the live preview in place.
    if (preview.isNull())
        return;
    m_photo = preview;
    // Only the shown pixmap is scaled to the stage; m_photo keeps the full image.
    m_still->setPixmap(
        QPixmap::fromImage(preview).scaled(m_stage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_stage->setCurrentWidget(m_still);
    m_shutter->hide();
    m_retake->show();
    m_use->show();
}

void CameraCaptureViewController::retake()
{
    m_photo.reset();
    removeRecording();
    m_retake->hide();
    m_use->hide();
    m_shutter->show();
    if (m_recorder)
        m_shutter->setText(QStringLiteral("Record"));
    m_stage->setCurrentWidget(m_preview);
}

void CameraCaptureViewController::use()
{
    MediaPicker::Info info;
    // A photo wins over a recording; with neither, Use does nothing.
    if (m_photo) {
        info.editedImage = *m_photo;
    } else if (!m_recording.isEmpty()) {
        info.mediaURL = m_recording;
        // Marked removeAfterReading, so whoever reads the file is expected to delete it.
        info.removeAfterReading = true;
    } else {
        return;
    }
    finish(info);
}

void CameraCaptureViewController::cancel()
{
    // Deleted before finish; the destructor's later call then finds nothing left to remove.
    removeRecording();
    finish(std::nullopt);
}

void CameraCaptureViewController::fail(const QString &reason)
{
    if (m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState)
        m_recorder->stop();
    m_message->setText(QStringLiteral("The camera is not available.\n%1").arg(reason));
    m_stage->setCurrentWidget(m_message);
    m_shutter->hide();
    m_retake->hide();
    m_use->hide();
    // Re-enabled, since an error during recording would otherwise leave Cancel disabled.
    m_cancel->setEnabled(true);
}

void CameraCaptureViewController::removeRecording()
{
    if (!m_recording.isEmpty())
        QFile::remove(m_recording);
    // Cleared even when no file was named, so a second call does nothing.
    m_recording.clear();
}

void CameraCaptureViewController::viewWillDisappear(bool removingFromParent)
{
    if (removingFromParent && m_camera)
        m_camera->stop();
}

void CameraCaptureViewController::finish(const std::optional<MediaPicker::Info> &info)
{
    // Repeated Use or Cancel presses after the first are ignored.
    if (m_finished)
        return;
    m_finished = true;
    // Moved out and cleared, so the completion runs at most once and this screen no longer holds
    // it.
    const MediaPicker::Completion done = std::move(finished);
    finished = nullptr;
    // The picker is gone before the row hears of it.
    dismiss([done, info] {
        if (done)
            done(info);
    });
}
