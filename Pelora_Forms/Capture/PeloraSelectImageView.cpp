/*
 * The image row's control. A press builds one image picker on first use, with this view as
 * delegate, and shows its sheet. A pick shows a thumbnail and stores the picture as the row's
 * single attachment; a clear removes both. The longest-side limit is kept here until the picker
 * exists and is then copied into it, so it applies whichever comes first. Both a pick and a clear
 * notify imageSelected.
 */
#include "PeloraSelectImageView.h"

#include "CaptureStrip.h"
#include "PeloraImagePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

PeloraSelectImageView::PeloraSelectImageView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraSelectMediaView(QStringLiteral("peloraSelectImageView"),
                            {QStringLiteral("photo"), QStringLiteral("photoButton"), tr("Add a picture")}, parent),
      m_longestPictureSide(PeloraImagePicker::pictureRowLongestSide), m_inputTemplate(std::move(inputTemplate))
{
    // A saved picture reappears.
    if (m_inputTemplate) {
        // Only the first stored attachment becomes the thumbnail. A missing or empty list leaves
        // the strip empty.
        const std::optional<QList<QImage>> attachments = m_inputTemplate->imageAttachments();
        if (attachments && !attachments->isEmpty())
            showThumbnail(attachments->first());
    }
}

QLabel *PeloraSelectImageView::thumbnail() const
{
    QHBoxLayout *stack = imageStack();
    // Null when the leading stack was never built or holds nothing, as after a clear.
    if (!stack || stack->count() == 0)
        return nullptr;
    // qobject_cast also gives null when the first item is not a label.
    return qobject_cast<QLabel *>(stack->itemAt(0)->widget());
}

void PeloraSelectImageView::setLongestPictureSide(int side)
{
    m_longestPictureSide = side;
    // A picker that already exists gets the new limit too. One made later reads it when it is
    // created.
    if (m_imagePicker)
        m_imagePicker->longestPictureSide = side;
}

void PeloraSelectImageView::photoPressed(QWidget *sender)
{
    if (!m_imagePicker) {
        // Created once and parented to this view, which is also its delegate.
        m_imagePicker = new PeloraImagePicker(parentViewController(), this, this);
        m_imagePicker->longestPictureSide = m_longestPictureSide;
    }
    QPointer<PeloraSelectImageView> self = this;
    // Reassigned on each press, and guarded so that a clear after the view is gone does nothing.
    m_imagePicker->clearImage = [self] {
        if (self)
            self->clearImages();
    };
    m_imagePicker->present(sender);
}

void PeloraSelectImageView::showThumbnail(const QImage &image)
{
    // The thumbnail's height is the strip's 40 minus the strip's bottom margin.
    QLabel *view = CaptureStrip::makeThumbnail(image, stripHeight - CaptureStrip::thumbnailBottomMargin);
    CaptureStrip::replaceArranged(imageStack(), view);
}

void PeloraSelectImageView::didSelectImage(const std::optional<QImage> &image, const std::optional<QString> &label)
{
    (void)label;
    // Cancelled, or a file without a picture: the row stays exactly as it was.
    if (!image)
        return;
    showThumbnail(*image);
    if (m_inputTemplate) {
        m_inputTemplate->setCheckedInValue(QStringLiteral("Image added"));
        // The one-element list replaces any earlier attachments, so the row holds one picture at
        // most.
        m_inputTemplate->setImageAttachments(QList<QImage>{*image});
    }
    if (imageSelected)
        imageSelected();
}

void PeloraSelectImageView::clearImages()
{
    CaptureStrip::replaceArranged(imageStack(), nullptr);
    if (m_inputTemplate) {
        m_inputTemplate->setCheckedInValue(QString());
        m_inputTemplate->setImageAttachments(QList<QImage>());
    }
    if (imageSelected)
        imageSelected();
}
