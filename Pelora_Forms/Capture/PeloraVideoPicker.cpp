#include "PeloraVideoPicker.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "KuvConstants.h"
#include "MainScheduler.h"
#include "VideoFileEncoder.h"
#include "VideoSizeLimit.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>
#include <QUrl>

namespace {

const QString takeVideo = QStringLiteral("Take video");
const QString clearTitle = QStringLiteral("Clear video");
const QString attachedLabel = QStringLiteral("Video attached");

QString megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

PeloraVideoPicker::PeloraVideoPicker(ViewController *presentationController, VideoPickerDelegate *delegate,
                                     QObject *parent)
    : QObject(parent), m_presentationController(presentationController), m_delegate(delegate),
      m_delegateObject(dynamic_cast<QObject *>(delegate))
{
}

VideoPickerDelegate *PeloraVideoPicker::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

std::optional<AlertAction> PeloraVideoPicker::action(MediaPicker::SourceType source, const QString &title)
{
    if (!MediaPicker::shared().isSourceTypeAvailable(source))
        return std::nullopt;
    QPointer<PeloraVideoPicker> self = this;
    return AlertAction{title, AlertAction::Style::Default, [self, source, title] {
                           if (!self)
                               return;
                           if (title.compare(clearTitle, Qt::CaseInsensitive) == 0) {
                               if (self->clearImage)
                                   self->clearImage();
                               return;
                           }
                           if (title.compare(takeVideo, Qt::CaseInsensitive) == 0) {
                               MediaPicker &picker = MediaPicker::shared();
                               switch (picker.cameraAuthorizationStatus()) {
                               case MediaPicker::AuthorizationStatus::NotDetermined:
                                   picker.requestCameraAccess([self](bool granted) {
                                       if (!granted) {
                                           QMetaObject::invokeMethod(
                                               qApp,
                                               [self] {
                                                   if (self)
                                                       self->showPermissionAlert();
                                               },
                                               Qt::QueuedConnection);
                                       }
                                   });
                                   self->openPicker(source);
                                   return;
                               case MediaPicker::AuthorizationStatus::Authorized:
                                   ConsoleLog::print(QStringLiteral("Access granted"));
                                   self->openPicker(source);
                                   return;
                               case MediaPicker::AuthorizationStatus::Restricted:
                               case MediaPicker::AuthorizationStatus::Denied:
                                   self->showPermissionAlert();
                                   return;
                               }
                               return;
                           }
                           self->openPicker(source);
                       }};
}

void PeloraVideoPicker::present(QWidget *from)
{
    (void)from; // the sheet rises from the window's bottom edge; no popover here
    auto *sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("videoPickerSheet"));
    const std::pair<MediaPicker::SourceType, QString> entries[] = {
        {MediaPicker::SourceType::Camera, takeVideo},
        {MediaPicker::SourceType::SavedPhotosAlbum, QStringLiteral("Camera roll")},
        {MediaPicker::SourceType::PhotoLibrary, QStringLiteral("Video library")},
        {MediaPicker::SourceType::SavedPhotosAlbum, clearTitle},
    };
    for (const auto &[source, title] : entries) {
        if (std::optional<AlertAction> a = action(source, title))
            sheet->addAction(*a);
    }
    sheet->addAction(QStringLiteral("Cancel"), AlertAction::Style::Cancel);
    if (m_presentationController)
        m_presentationController->present(sheet);
    else
        delete sheet;
}

void PeloraVideoPicker::openPicker(MediaPicker::SourceType source)
{
    if (!m_presentationController)
        return;
    QPointer<PeloraVideoPicker> self = this;
    MediaPicker::shared().present(m_presentationController, source, MediaPicker::MediaType::Movie,
                                  [self](const std::optional<MediaPicker::Info> &info) {
                                      if (!self)
                                          return;
                                      if (info)
                                          self->didFinishPickingMediaWithInfo(*info);
                                      else
                                          self->didCancel();
                                  });
}

void PeloraVideoPicker::didFinishPickingMediaWithInfo(const MediaPicker::Info &info)
{
    const quint64 pick = ++m_pickNumber;
    if (!info.mediaURL) {
        deliver(std::nullopt, std::nullopt);
        return;
    }
    ConsoleLog::print(QUrl::fromLocalFile(*info.mediaURL).toString());

    // A long video takes a while to read and encode: off the main thread,
    // back through a guarded pointer (the row may be gone by then).
    const QString path = *info.mediaURL;
    const bool removeAfterReading = info.removeAfterReading;
    const qint64 limit = VideoSizeLimit::bytes();
    QPointer<PeloraVideoPicker> self = this;
    ++m_reading;
    QThreadPool::globalInstance()->start([self, path, removeAfterReading, limit, pick] {
        VideoFileEncoder::Result result = VideoFileEncoder::encode(path, limit);
        if (removeAfterReading)
            QFile::remove(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, pick, limit, result = std::move(result)] {
                if (!self)
                    return;
                --self->m_reading;
                emit self->readingFinished();
                if (pick != self->m_pickNumber)
                    return;
                switch (result.outcome) {
                case VideoFileEncoder::Outcome::Encoded:
                    self->deliver(result.base64, attachedLabel);
                    return;
                case VideoFileEncoder::Outcome::TooLarge:
                    self->presentAlert(QStringLiteral("Video too large"),
                                       QStringLiteral("This video is %1 MB. A form can hold a video of up to %2 "
                                                      "MB; please choose a shorter one.")
                                           .arg(megabytes(result.fileSize), megabytes(limit)));
                    return;
                case VideoFileEncoder::Outcome::Unreadable:
                    self->presentAlert(QStringLiteral("Video not added"),
                                       QStringLiteral("The video could not be read. %1").arg(result.error));
                    return;
                }
            },
            Qt::QueuedConnection);
    });
}

void PeloraVideoPicker::didCancel()
{
    ++m_pickNumber; // a read still under way no longer counts
    deliver(std::nullopt, std::nullopt);
}

void PeloraVideoPicker::deliver(const std::optional<QString> &base64, const std::optional<QString> &label)
{
    // The picker is gone by now; the row hears of it one second later.
    QPointer<QObject> delegateObject = m_delegateObject;
    VideoPickerDelegate *target = m_delegate;
    MainScheduler::after(1.0, m_delegateObject, [delegateObject, target, base64, label] {
        if (delegateObject)
            target->didSelectVideo(base64, label);
    });
}

void PeloraVideoPicker::presentAlert(const QString &title, const QString &message)
{
    if (!m_presentationController)
        return;
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    m_presentationController->present(alert);
}

void PeloraVideoPicker::showPermissionAlert()
{
    QPointer<PeloraVideoPicker> self = this;
    MainScheduler::after(0, this, [self] {
        if (self)
            self->presentPermissionAlert();
    });
}

void PeloraVideoPicker::presentPermissionAlert()
{
    using Text = KuvConstants::PaymentCardScanScreen::Text;
    auto *alert = new AlertController(Text::cameraPermissionTitle(), Text::imageCameraPermission());
    alert->addAction(Text::settings(), AlertAction::Style::Default, [] { MediaPicker::shared().openAppSettings(); });
    alert->addAction(Text::cancel(), AlertAction::Style::Cancel);
    if (m_presentationController)
        m_presentationController->present(alert);
    else
        delete alert;
}
