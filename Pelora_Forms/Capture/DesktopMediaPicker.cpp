/*
 * Picks media on a desktop: the camera through CameraCaptureViewController, files through
 * FilePicker. A camera photo is scaled down afterwards to the longest side asked for. A picked
 * picture is decoded by PictureFileReader on Qt's global thread pool, and the result is posted
 * back to the application's thread. A picked video is handed on as a path. Camera access is judged
 * by whether the default video input's device file can be read and written.
 */
#include "DesktopMediaPicker.h"

#include "CameraCaptureViewController.h"
#include "FilePicker.h"
#include "PictureFileReader.h"
#include "ViewController.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThreadPool>

#include <unistd.h>

bool DesktopMediaPicker::isSourceTypeAvailable(SourceType source) const
{
    // Only the camera depends on the machine; files can always be picked.
    if (source == SourceType::Camera)
        return !QMediaDevices::videoInputs().isEmpty();
    return true;
}

MediaPicker::AuthorizationStatus DesktopMediaPicker::cameraAuthorizationStatus() const
{
    const QCameraDevice camera = QMediaDevices::defaultVideoInput();
    const QString id = QString::fromUtf8(camera.id());
    // Only a camera whose id names an existing /dev path is checked. Any other id, and a device
    // that passes the check, count as authorized.
    if (id.startsWith(QStringLiteral("/dev/")) && QFileInfo::exists(id) &&
        ::access(QFileInfo(id).absoluteFilePath().toLocal8Bit().constData(), R_OK | W_OK) != 0)
        return AuthorizationStatus::Denied;
    return AuthorizationStatus::Authorized;
}

void DesktopMediaPicker::requestCameraAccess(std::function<void(bool granted)> answer)
{
    // On a desktop there is nothing to ask: the answer is the current status, given within this
    // call.
    if (answer)
        answer(cameraAuthorizationStatus() == AuthorizationStatus::Authorized);
}

MediaPicker::Info DesktopMediaPicker::readImage(const QString &path, int longestSide)
{
    Info info;
    PictureFileReader::Result read = PictureFileReader::read(path, longestSide);
    // A null picture means the read failed, and only the failure is passed on; editedImage stays
    // empty.
    if (read.picture.isNull())
        info.failure = read.failure;
    else
        info.editedImage = std::move(read.picture);
    return info;
}

void DesktopMediaPicker::present(ViewController *presenter, SourceType source, MediaType media,
                                 int longestPictureSide, Completion completion)
{
    // Without a presenter the completion is called at once with nothing, the same answer a
    // cancelled pick gives.
    if (!presenter) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    if (source == SourceType::Camera) {
        auto *camera = new CameraCaptureViewController(media);
        // A camera's photo, too, no larger than its use needs.
        camera->finished = [longestPictureSide, completion = std::move(completion)](const std::optional<Info> &info) {
            if (!completion)
                return;
            // The photo is passed on unchanged when there is none, there is no limit (0 or less),
            // or it already fits. Otherwise it is scaled to fit: a 4000×3000 photo with a limit of
            // 2000 becomes 2000×1500.
            if (!info || !info->editedImage || longestPictureSide <= 0 ||
                (info->editedImage->width() <= longestPictureSide && info->editedImage->height() <= longestPictureSide)) {
                completion(info);
                return;
            }
            Info scaled = *info;
            scaled.editedImage = info->editedImage->scaled(longestPictureSide, longestPictureSide, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation);
            completion(scaled);
        };
        presenter->present(camera);
        return;
    }
    const FilePicker::Kind kind = media == MediaType::Image ? FilePicker::Kind::Image : FilePicker::Kind::Video;
    // The completion is moved into the file picker's callback and is given nothing when no path
    // comes back.
    FilePicker::shared().pickFile(presenter, kind,
                                  [media, longestPictureSide,
                                   completion = std::move(completion)](const std::optional<QString> &path) {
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
                                          // The path and the completion are captured by value,
                                          // since the task may run after this callback has
                                          // returned.
                                          QThreadPool::globalInstance()->start([file, longestPictureSide,
                                                                                completion] {
                                              const Info info = readImage(file, longestPictureSide);
                                              // Queued on qApp, so the completion runs on the
                                              // application's main thread, not on the pool's.
                                              QMetaObject::invokeMethod(
                                                  qApp, [completion, info] { completion(info); }, Qt::QueuedConnection);
                                          });
                                          return;
                                      }
                                      // A video is not read here; only its path is handed on, and
                                      // its size and encoding are left to whoever receives it.
                                      Info info;
                                      info.mediaURL = *path;
                                      completion(info);
                                  });
}
