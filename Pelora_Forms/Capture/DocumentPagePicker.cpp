#include "DocumentPagePicker.h"

#include "PageTextProcess.h"

DocumentPagePicker::DocumentPagePicker(ViewController *presentationController, QObject *parent)
    : PeloraMediaPicker(presentationController, MediaPicker::MediaType::Image,
                        {QStringLiteral("documentPageSheet"), takePhotoTitle(), addPictureTitle(), QString()}, parent)
{
    // A page is only read for its text: at the size the engine gets.
    longestPictureSide = PageTextProcess::longestSide;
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
        // Kept grey, as the engine reads it: a quarter of the memory of a
        // colour page of 12 megapixels.
        if (pageAdded)
            pageAdded(info.editedImage->convertToFormat(QImage::Format_Grayscale8));
        return;
    }
    if (!info.failure.isEmpty())
        presentAlert(QStringLiteral("Page not added"), info.failure);
}
