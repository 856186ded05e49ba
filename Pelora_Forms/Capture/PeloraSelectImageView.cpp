#include "PeloraSelectImageView.h"

#include "CaptureStrip.h"
#include "ParentViewController.h"
#include "PeloraImagePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

PeloraSelectImageView::PeloraSelectImageView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("peloraSelectImageView"));
    setFixedHeight(stripHeight);
    setMinimumWidth(CaptureStrip::buttonWidth + 10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layoutButtonStack();
    layoutThumbnailStack();
    // A saved picture reappears.
    if (m_inputTemplate) {
        const std::optional<QList<QImage>> attachments = m_inputTemplate->imageAttachments();
        if (attachments && !attachments->isEmpty())
            showThumbnail(attachments->first());
    }
}

QPushButton *PeloraSelectImageView::photoButton()
{
    if (!m_photoButton) {
        m_photoButton = CaptureStrip::makeButton(QStringLiteral("photo"), this);
        m_photoButton->setObjectName(QStringLiteral("photoButton"));
        m_photoButton->setToolTip(tr("Add a picture"));
        m_photoButton->setAccessibleName(tr("Add a picture"));
        QPointer<PeloraSelectImageView> self = this;
        connect(m_photoButton, &QPushButton::clicked, this, [self] {
            if (self)
                self->photoPressed(self->m_photoButton);
        });
    }
    return m_photoButton;
}

QWidget *PeloraSelectImageView::imageStackView()
{
    if (!m_imageStackView)
        m_imageStackView = CaptureStrip::makeThumbnailStack(this, &m_imageStack);
    return m_imageStackView;
}

QWidget *PeloraSelectImageView::stackView()
{
    if (!m_stackView)
        m_stackView = CaptureStrip::makeButtonStack(this);
    return m_stackView;
}

QLabel *PeloraSelectImageView::thumbnail() const
{
    if (!m_imageStack || m_imageStack->count() == 0)
        return nullptr;
    return qobject_cast<QLabel *>(m_imageStack->itemAt(0)->widget());
}

ViewController *PeloraSelectImageView::parentViewController() const
{
    return ::parentViewController(this);
}

void PeloraSelectImageView::layoutButtonStack()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->addWidget(stackView(), 0, Qt::AlignRight | Qt::AlignVCenter);
    stackView()->layout()->addWidget(photoButton());
}

void PeloraSelectImageView::layoutThumbnailStack()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(0, imageStackView(), 1);
}

void PeloraSelectImageView::photoPressed(QWidget *sender)
{
    if (!m_imagePicker)
        m_imagePicker = new PeloraImagePicker(parentViewController(), this, this);
    QPointer<PeloraSelectImageView> self = this;
    m_imagePicker->clearImage = [self] {
        if (self)
            self->clearImages();
    };
    m_imagePicker->present(sender);
}

void PeloraSelectImageView::showThumbnail(const QImage &image)
{
    QLabel *view = CaptureStrip::makeThumbnail(image, stripHeight - CaptureStrip::thumbnailBottomMargin);
    CaptureStrip::replaceArranged(m_imageStack, view);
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
        m_inputTemplate->setImageAttachments(QList<QImage>{*image});
    }
    if (imageSelected)
        imageSelected();
}

void PeloraSelectImageView::clearImages()
{
    CaptureStrip::replaceArranged(m_imageStack, nullptr);
    if (m_inputTemplate) {
        m_inputTemplate->setCheckedInValue(QString());
        m_inputTemplate->setImageAttachments(QList<QImage>());
    }
    if (imageSelected)
        imageSelected();
}
