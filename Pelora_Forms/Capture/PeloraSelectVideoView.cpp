/*
 * The video row's control. A press builds one video picker on first use, with this view as
 * delegate, and shows its sheet. A delivered Base64 movie is written to the row's video data, the
 * value becomes "Video attached", and the same text appears as a label in the leading stack. A
 * clear empties both and takes the label out. The label is made once and only moved in and out of
 * the stack.
 */
#include "PeloraSelectVideoView.h"

#include "CaptureStrip.h"
#include "PeloraVideoPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

// The same text is used for the shown label and the stored value, so the two agree.
const QString attached = QStringLiteral("Video attached");

} // namespace

PeloraSelectVideoView::PeloraSelectVideoView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraSelectMediaView(QStringLiteral("peloraSelectVideoView"),
                            {QStringLiteral("video"), QStringLiteral("videoButton"), tr("Add a video")}, parent),
      m_inputTemplate(std::move(inputTemplate))
{
    // A saved video reappears as the label.
    if (m_inputTemplate && m_inputTemplate->videoData()) {
        // On load only the presence of stored video data is checked. The value is not rewritten.
        valueLabel()->setText(attached);
        showLabel();
    }
}

QLabel *PeloraSelectVideoView::valueLabel()
{
    if (!m_valueLabel) {
        // Starts as two blanks and stays hidden until showLabel places it in the stack.
        m_valueLabel = new QLabel(QStringLiteral("  "), this);
        m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
        QFont font = m_valueLabel->font();
        font.setPixelSize(17);
        m_valueLabel->setFont(font);
        m_valueLabel->hide();
    }
    return m_valueLabel;
}

bool PeloraSelectVideoView::showsVideoLabel() const
{
    // False when the stack or the label was never built. Otherwise true only while the label sits
    // in the stack's layout.
    return imageStack() && m_valueLabel && imageStack()->indexOf(m_valueLabel) >= 0;
}

void PeloraSelectVideoView::photoPressed(QWidget *sender)
{
    if (!m_imagePicker)
        m_imagePicker = new PeloraVideoPicker(parentViewController(), this, this);
    QPointer<PeloraSelectVideoView> self = this;
    m_imagePicker->clearImage = [self] {
        if (self)
            self->clearVideo();
    };
    m_imagePicker->present(sender);
}

void PeloraSelectVideoView::showLabel()
{
    // Skipped when the label is already shown, so a second pick does not add it twice.
    if (!showsVideoLabel())
        CaptureStrip::replaceArranged(imageStack(), valueLabel(), valueLabel());
}

void PeloraSelectVideoView::didSelectVideo(const std::optional<QString> &base64, const std::optional<QString> &label)
{
    (void)label;
    // Cancelled or nothing usable: a video the row holds stays.
    if (!base64)
        return;
    if (m_inputTemplate) {
        m_inputTemplate->setVideoData(*base64);
        m_inputTemplate->setCheckedInValue(attached);
    }
    valueLabel()->setText(attached);
    showLabel();
}

void PeloraSelectVideoView::clearVideo()
{
    // Takes the label out of the stack and puts nothing in its place.
    CaptureStrip::replaceArranged(imageStack(), nullptr, m_valueLabel);
    if (m_inputTemplate) {
        m_inputTemplate->setCheckedInValue(QString());
        m_inputTemplate->setVideoData(std::nullopt);
    }
}
