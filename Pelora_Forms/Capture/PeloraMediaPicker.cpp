/*
 * Shared base of the row pickers. present builds an action sheet with one entry per available
 * source, plus Cancel. Each entry clears, checks camera permission or opens the shared
 * MediaPicker, and the result returns through didFinishPickingMediaWithInfo or didCancel. Handlers
 * hold this object through a QPointer, so any that run after it is destroyed do nothing. Sheets
 * and alerts come from the presentation controller; without one they are deleted unshown or never
 * made.
 */
#include "PeloraMediaPicker.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "KuvConstants.h"
#include "MainScheduler.h"

#include <QCoreApplication>

PeloraMediaPicker::PeloraMediaPicker(ViewController *presentationController, MediaPicker::MediaType mediaType,
                                     SheetTitles titles, QObject *parent)
    : QObject(parent), m_presentationController(presentationController), m_mediaType(mediaType),
      m_titles(std::move(titles))
{
}

std::optional<AlertAction> PeloraMediaPicker::action(MediaPicker::SourceType source, const QString &title)
{
    // A source the shared picker reports unavailable leaves its entry off the sheet. This includes
    // Clear, which is tied to the saved photos album source.
    if (!MediaPicker::shared().isSourceTypeAvailable(source))
        return std::nullopt;
    QPointer<PeloraMediaPicker> self = this;
    return AlertAction{title, AlertAction::Style::Default, [self, source, title] {
                           if (!self)
                               return;
                           // Entries are told apart by title, ignoring case. The clear and take
                           // titles have their own paths; any other title opens the picker for its
                           // source.
                           if (title.compare(self->m_titles.clear, Qt::CaseInsensitive) == 0) {
                               if (self->clearImage)
                                   self->clearImage();
                               return;
                           }
                           if (title.compare(self->m_titles.take, Qt::CaseInsensitive) == 0) {
                               MediaPicker &picker = MediaPicker::shared();
                               switch (picker.cameraAuthorizationStatus()) {
                               // Not yet asked: the request goes out and the picker opens at once
                               // without waiting. A later refusal brings up the permission alert.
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
                                   ConsoleLog::debug(QStringLiteral("Access granted"));
                                   self->openPicker(source);
                                   return;
                               // Restricted or denied: no picker opens, only the alert that leads
                               // to the app's settings.
                               case MediaPicker::AuthorizationStatus::Restricted:
                               case MediaPicker::AuthorizationStatus::Denied:
                                   self->showPermissionAlert();
                                   return;
                               }
                               // Reached only for a status outside the four listed.
                               return;
                           }
                           self->openPicker(source);
                       }};
}

void PeloraMediaPicker::present(QWidget *from)
{
    // The sheet rises from the window's bottom edge; no popover here. It has
    // no title: a screen reader reads it by the control it is for.
    auto *sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(m_titles.objectName);
    if (from && !from->accessibleName().isEmpty())
        sheet->setAccessibleName(from->accessibleName());
    // Sheet order is take, Camera roll, library, clear. Camera roll's title is fixed here instead
    // of coming from the titles.
    const std::pair<MediaPicker::SourceType, QString> entries[] = {
        {MediaPicker::SourceType::Camera, m_titles.take},
        {MediaPicker::SourceType::SavedPhotosAlbum, QStringLiteral("Camera roll")},
        {MediaPicker::SourceType::PhotoLibrary, m_titles.library},
        {MediaPicker::SourceType::SavedPhotosAlbum, m_titles.clear},
    };
    for (const auto &[source, title] : entries) {
        if (std::optional<AlertAction> a = action(source, title))
            sheet->addAction(*a);
    }
    // Cancel is always added, so the sheet is never empty even when no source is available.
    sheet->addAction(QStringLiteral("Cancel"), AlertAction::Style::Cancel);
    // The new sheet has no parent, so it is deleted when there is no presenter to take it.
    if (m_presentationController)
        m_presentationController->present(sheet);
    else
        delete sheet;
}

void PeloraMediaPicker::openPicker(MediaPicker::SourceType source)
{
    // Without a presenter nothing opens, and neither result handler will be called.
    if (!m_presentationController)
        return;
    QPointer<PeloraMediaPicker> self = this;
    MediaPicker::shared().present(m_presentationController, source, m_mediaType, longestPictureSide,
                                  [self](const std::optional<MediaPicker::Info> &info) {
                                      if (!self)
                                          return;
                                      if (info)
                                          self->didFinishPickingMediaWithInfo(*info);
                                      else
                                          self->didCancel();
                                  });
}

void PeloraMediaPicker::presentAlert(const QString &title, const QString &message)
{
    // With no presenter the alert is skipped before it is made.
    if (!m_presentationController)
        return;
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    m_presentationController->present(alert);
}

void PeloraMediaPicker::showPermissionAlert()
{
    QPointer<PeloraMediaPicker> self = this;
    // Both routes into the alert, direct and the queued refusal, pass through this deferral. The
    // QPointer drops it if the picker is destroyed in between.
    MainScheduler::after(0, this, [self] {
        if (self)
            self->presentPermissionAlert();
    });
}

void PeloraMediaPicker::presentPermissionAlert()
{
    using Text = KuvConstants::PaymentCardScanScreen::Text;
    // The texts come from the PaymentCardScanScreen constants. Settings asks the shared picker to
    // open the app's settings, and its result is ignored.
    auto *alert = new AlertController(Text::cameraPermissionTitle(), Text::imageCameraPermission());
    alert->addAction(Text::settings(), AlertAction::Style::Default, [] { MediaPicker::shared().openAppSettings(); });
    alert->addAction(Text::cancel(), AlertAction::Style::Cancel);
    if (m_presentationController)
        m_presentationController->present(alert);
    else
        delete alert;
}
