#include "PeloraImagePicker.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "KuvConstants.h"
#include "MainScheduler.h"
#include "ViewController.h"

#include <QCoreApplication>

namespace {

const QString takePhoto = QStringLiteral("Take photo");
const QString clearTitle = QStringLiteral("Clear Image");

} // namespace

PeloraImagePicker::PeloraImagePicker(ViewController *presentationController, ImagePickerDelegate *delegate,
                                     QObject *parent)
    : QObject(parent), m_presentationController(presentationController), m_delegate(delegate),
      m_delegateObject(dynamic_cast<QObject *>(delegate))
{
}

ImagePickerDelegate *PeloraImagePicker::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

std::optional<AlertAction> PeloraImagePicker::action(MediaPicker::SourceType source, const QString &title)
{
    if (!MediaPicker::shared().isSourceTypeAvailable(source))
        return std::nullopt;
    QPointer<PeloraImagePicker> self = this;
    return AlertAction{title, AlertAction::Style::Default, [self, source, title] {
                           if (!self)
                               return;
                           if (title.compare(clearTitle, Qt::CaseInsensitive) == 0) {
                               if (self->clearImage)
                                   self->clearImage();
                               return;
                           }
                           if (title.compare(takePhoto, Qt::CaseInsensitive) == 0) {
                               MediaPicker &picker = MediaPicker::shared();
                               switch (picker.cameraAuthorizationStatus()) {
                               case MediaPicker::AuthorizationStatus::NotDetermined:
                                   picker.requestCameraAccess([self](bool granted) {
                                       if (!granted) {
                                           // May arrive on another thread: the
                                           // alert goes through the main loop.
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

void PeloraImagePicker::present(QWidget *from)
{
    (void)from; // the sheet rises from the window's bottom edge; no popover here
    auto *sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("imagePickerSheet"));
    const std::pair<MediaPicker::SourceType, QString> entries[] = {
        {MediaPicker::SourceType::Camera, takePhoto},
        {MediaPicker::SourceType::SavedPhotosAlbum, QStringLiteral("Camera roll")},
        {MediaPicker::SourceType::PhotoLibrary, QStringLiteral("Photo library")},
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

void PeloraImagePicker::openPicker(MediaPicker::SourceType source)
{
    if (!m_presentationController)
        return;
    QPointer<PeloraImagePicker> self = this;
    MediaPicker::shared().present(m_presentationController, source, MediaPicker::MediaType::Image,
                                  [self](const std::optional<MediaPicker::Info> &info) {
                                      if (!self)
                                          return;
                                      if (info)
                                          self->didFinishPickingMediaWithInfo(*info);
                                      else
                                          self->didCancel();
                                  });
}

void PeloraImagePicker::didFinishPickingMediaWithInfo(const MediaPicker::Info &info)
{
    if (info.editedImage && !info.editedImage->isNull()) {
        if (ImagePickerDelegate *d = delegate())
            d->didSelectImage(*info.editedImage, std::nullopt);
        return;
    }
    // A chosen file that holds no picture: say so rather than do nothing.
    if (!info.failure.isEmpty())
        presentReadFailure(info.failure);
    if (ImagePickerDelegate *d = delegate())
        d->didSelectImage(std::nullopt, QStringLiteral("Image added"));
}

void PeloraImagePicker::didCancel()
{
    if (ImagePickerDelegate *d = delegate())
        d->didSelectImage(std::nullopt, std::nullopt);
}

void PeloraImagePicker::presentReadFailure(const QString &reason)
{
    if (!m_presentationController)
        return;
    auto *alert = new AlertController(QStringLiteral("Image not added"), reason);
    alert->addAction(QStringLiteral("OK"));
    m_presentationController->present(alert);
}

void PeloraImagePicker::showPermissionAlert()
{
    QPointer<PeloraImagePicker> self = this;
    MainScheduler::after(0, this, [self] {
        if (self)
            self->presentPermissionAlert();
    });
}

void PeloraImagePicker::presentPermissionAlert()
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
