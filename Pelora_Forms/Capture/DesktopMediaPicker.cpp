#include "DesktopMediaPicker.h"

#include "CameraCaptureViewController.h"
#include "FilePicker.h"
#include "ViewController.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaDevices>
#include <QThreadPool>

#include <unistd.h>

bool DesktopMediaPicker::isSourceTypeAvailable(SourceType source) const
{
    if (source == SourceType::Camera)
        return !QMediaDevices::videoInputs().isEmpty();
    return true;
}

MediaPicker::AuthorizationStatus DesktopMediaPicker::cameraAuthorizationStatus() const
{
    const QCameraDevice camera = QMediaDevices::defaultVideoInput();
    const QString id = QString::fromUtf8(camera.id());
    if (id.startsWith(QStringLiteral("/dev/")) && QFileInfo::exists(id) &&
        ::access(QFileInfo(id).absoluteFilePath().toLocal8Bit().constData(), R_OK | W_OK) != 0)
        return AuthorizationStatus::Denied;
    return AuthorizationStatus::Authorized;
}

void DesktopMediaPicker::requestCameraAccess(std::function<void(bool granted)> answer)
{
    if (answer)
        answer(cameraAuthorizationStatus() == AuthorizationStatus::Authorized);
}

MediaPicker::Info DesktopMediaPicker::readImage(const QString &path)
{
    Info info;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        info.failure = QStringLiteral("\"%1\" holds no picture this app can read (%2).")
                           .arg(QFileInfo(path).fileName(), reader.errorString());
    else
        info.editedImage = image;
    return info;
}

void DesktopMediaPicker::present(ViewController *presenter, SourceType source, MediaType media, Completion completion)
{
    if (!presenter) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    if (source == SourceType::Camera) {
        auto *camera = new CameraCaptureViewController(media);
        camera->finished = std::move(completion);
        presenter->present(camera);
        return;
    }
    const FilePicker::Kind kind = media == MediaType::Image ? FilePicker::Kind::Image : FilePicker::Kind::Video;
    FilePicker::shared().pickFile(presenter, kind,
                                  [media, completion = std::move(completion)](const std::optional<QString> &path) {
                                      if (!completion)
                                          return;
                                      if (!path) {
                                          completion(std::nullopt);
                                          return;
                                      }
                                      if (media == MediaType::Image) {
                                          // A phone photo takes a good part of a second to
                                          // decode: off the main thread, and back.
                                          const QString file = *path;
                                          QThreadPool::globalInstance()->start([file, completion] {
                                              const Info info = readImage(file);
                                              QMetaObject::invokeMethod(
                                                  qApp, [completion, info] { completion(info); }, Qt::QueuedConnection);
                                          });
                                          return;
                                      }
                                      Info info;
                                      info.mediaURL = *path;
                                      completion(info);
                                  });
}
