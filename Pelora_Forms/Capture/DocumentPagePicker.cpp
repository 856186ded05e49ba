#include "DocumentPagePicker.h"

DocumentPagePicker::DocumentPagePicker(ViewController *presentationController, QObject *parent)
    : PeloraMediaPicker(presentationController, MediaPicker::MediaType::Image,
                        {QStringLiteral("documentPageSheet"), takePhotoTitle(), addPictureTitle(), QString()}, parent)
{
}

void DocumentPagePicker::pick(MediaPicker::SourceType source)
{
    const QString title = source == MediaPicker::SourceType::Camera ? takePhotoTitle() : addPictureTitle();
    if (const std::optional<AlertAction> a = action(source, title); a && a->handler)
        a->handler();
}

void DocumentPagePicker::didFinishPickingMediaWithInfo(const MediaPicker::Info &info)
{
    if (info.editedImage && !info.editedImage->isNull()) {
        if (pageAdded)
            pageAdded(*info.editedImage);
        return;
    }
    if (!info.failure.isEmpty())
        presentAlert(QStringLiteral("Page not added"), info.failure);
}
