/*
 * Shared strip of the image and video rows: a fixed-height horizontal row with an expanding
 * thumbnail stack at index 0 and the trailing button stack. Each part is built by its accessor on
 * first request and then kept, so the layout calls can ask for the parts freely. The button
 * forwards its clicks to the subclass's photoPressed.
 */
#include "PeloraSelectMediaView.h"

#include "CaptureStrip.h"
#include "ParentViewController.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

PeloraSelectMediaView::PeloraSelectMediaView(const QString &objectName, Button button, QWidget *parent)
    : QWidget(parent), m_button(std::move(button))
{
    setObjectName(objectName);
    setFixedHeight(stripHeight);
    // Wide enough for the button plus a small margin.
    setMinimumWidth(CaptureStrip::buttonWidth + 10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The button stack is added first. The thumbnail stack is then inserted at index 0 with
    // stretch 1, so it leads and takes the spare width.
    layoutButtonStack();
    layoutThumbnailStack();
}

QPushButton *PeloraSelectMediaView::photoButton()
{
    if (!m_photoButton) {
        m_photoButton = CaptureStrip::makeButton(m_button.imageName, this);
        m_photoButton->setObjectName(m_button.objectName);
        m_photoButton->setToolTip(m_button.toolTip);
        m_photoButton->setAccessibleName(m_button.toolTip);
        QPointer<PeloraSelectMediaView> self = this;
        // Guarded so that a click arriving as the view goes away does nothing. The button itself
        // is passed on as the sheet's anchor.
        connect(m_photoButton, &QPushButton::clicked, this, [self] {
            if (self)
                self->photoPressed(self->m_photoButton);
        });
    }
    return m_photoButton;
}

QWidget *PeloraSelectMediaView::imageStackView()
{
    if (!m_imageStackView)
        m_imageStackView = CaptureStrip::makeThumbnailStack(this, &m_imageStack);
    return m_imageStackView;
}

QWidget *PeloraSelectMediaView::stackView()
{
    if (!m_stackView)
        m_stackView = CaptureStrip::makeButtonStack(this);
    return m_stackView;
}

ViewController *PeloraSelectMediaView::parentViewController() const
{
    // The global scope qualifier selects the free function of the same name; an unqualified call
    // would recurse into this member.
    return ::parentViewController(this);
}

void PeloraSelectMediaView::layoutButtonStack()
{
    // The static_cast relies on the constructor having installed a QHBoxLayout first.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->addWidget(stackView(), 0, Qt::AlignRight | Qt::AlignVCenter);
    stackView()->layout()->addWidget(photoButton());
}

void PeloraSelectMediaView::layoutThumbnailStack()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(0, imageStackView(), 1);
}
