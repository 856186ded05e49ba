#include "PeloraSelectVideoView.h"

#include "CaptureStrip.h"
#include "ParentViewController.h"
#include "PeloraVideoPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString attached = QStringLiteral("Video attached");

} // namespace

PeloraSelectVideoView::PeloraSelectVideoView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("peloraSelectVideoView"));
    setFixedHeight(stripHeight);
    setMinimumWidth(CaptureStrip::buttonWidth + 10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layoutButtonStack();
    layoutThumbnailStack();
    // A saved video reappears as the label.
    if (m_inputTemplate && m_inputTemplate->videoData()) {
        valueLabel()->setText(attached);
        showLabel();
    }
}

QPushButton *PeloraSelectVideoView::photoButton()
{
    if (!m_photoButton) {
        m_photoButton = CaptureStrip::makeButton(QStringLiteral("video"), this);
        m_photoButton->setObjectName(QStringLiteral("videoButton"));
        m_photoButton->setToolTip(tr("Add a video"));
        m_photoButton->setAccessibleName(tr("Add a video"));
        QPointer<PeloraSelectVideoView> self = this;
        connect(m_photoButton, &QPushButton::clicked, this, [self] {
            if (self)
                self->photoPressed(self->m_photoButton);
        });
    }
    return m_photoButton;
}

QLabel *PeloraSelectVideoView::valueLabel()
{
    if (!m_valueLabel) {
        m_valueLabel = new QLabel(QStringLiteral("  "), this);
        m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
        QFont font = m_valueLabel->font();
        font.setPixelSize(17);
        m_valueLabel->setFont(font);
        m_valueLabel->hide();
    }
    return m_valueLabel;
}

QWidget *PeloraSelectVideoView::imageStackView()
{
    if (!m_imageStackView)
        m_imageStackView = CaptureStrip::makeThumbnailStack(this, &m_imageStack);
    return m_imageStackView;
}

QWidget *PeloraSelectVideoView::stackView()
{
    if (!m_stackView)
        m_stackView = CaptureStrip::makeButtonStack(this);
    return m_stackView;
}

bool PeloraSelectVideoView::showsVideoLabel() const
{
    return m_imageStack && m_valueLabel && m_imageStack->indexOf(m_valueLabel) >= 0;
}

ViewController *PeloraSelectVideoView::parentViewController() const
{
    return ::parentViewController(this);
}

void PeloraSelectVideoView::layoutButtonStack()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->addWidget(stackView(), 0, Qt::AlignRight | Qt::AlignVCenter);
    stackView()->layout()->addWidget(photoButton());
}

void PeloraSelectVideoView::layoutThumbnailStack()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(0, imageStackView(), 1);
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
    if (!showsVideoLabel())
        CaptureStrip::replaceArranged(m_imageStack, valueLabel(), valueLabel());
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
    CaptureStrip::replaceArranged(m_imageStack, nullptr, m_valueLabel);
    if (m_inputTemplate) {
        m_inputTemplate->setCheckedInValue(QString());
        m_inputTemplate->setVideoData(std::nullopt);
    }
}
