/*
 * Specialises the media picker for images: it sets the sheet's titles and turns each picked result
 * into a didSelectImage call on the delegate.
 */
#include "PeloraImagePicker.h"

PeloraImagePicker::PeloraImagePicker(ViewController *presentationController, ImagePickerDelegate *delegate,
                                     QObject *parent)
    : PeloraMediaPicker(presentationController, MediaPicker::MediaType::Image,
                        {QStringLiteral("imagePickerSheet"), QStringLiteral("Take photo"),
                         QStringLiteral("Photo library"), QStringLiteral("Clear Image")},
                        parent),
      m_delegate(delegate), m_delegateObject(dynamic_cast<QObject *>(delegate))
{
}

// The delegate is reached through its QObject side, which the QPointer clears on destruction. A
// delegate that is no QObject fails the cast and is never called.
ImagePickerDelegate *PeloraImagePicker::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void PeloraImagePicker::didFinishPickingMediaWithInfo(const MediaPicker::Info &info)
{
    // A null QImage counts as no picture, the same as an absent one.
    if (info.editedImage && !info.editedImage->isNull()) {
        if (ImagePickerDelegate *d = delegate())
            d->didSelectImage(*info.editedImage, std::nullopt);
        return;
    }
    // A chosen file that holds no picture: say so rather than do nothing.
    if (!info.failure.isEmpty())
        presentAlert(QStringLiteral("Image not added"), info.failure);
    if (ImagePickerDelegate *d = delegate())
        d->didSelectImage(std::nullopt, QStringLiteral("Image added"));
}

void PeloraImagePicker::didCancel()
{
    // A cancel passes nullopt for both the image and the message.
    if (ImagePickerDelegate *d = delegate())
        d->didSelectImage(std::nullopt, std::nullopt);
}
