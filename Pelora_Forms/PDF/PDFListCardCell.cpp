#include "PDFListCardCell.h"

#include "Color.h"
#include "ElidedLabel.h"
#include "ImageAssets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

PDFListCardCell::PDFListCardCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PDFListCardCell"));
    setUpCell();
}

void PDFListCardCell::setUpCell()
{
    // The content view stays clear: only the card is drawn, and a selected
    // row shows no highlight of its own.
    setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    // Room for the shadow, which falls 4 points down.
    outer->setContentsMargins(12, 6, 12, 10);

    shadowView = new QWidget(this);
    shadowView->setObjectName(QStringLiteral("shadowView"));
    auto *shadowLayout = new QVBoxLayout(shadowView);
    shadowLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shadowView);

    containerView = new QWidget(shadowView);
    containerView->setObjectName(QStringLiteral("containerView"));
    containerView->setAttribute(Qt::WA_StyledBackground, true);
    containerView->setStyleSheet(
        QStringLiteral("#containerView { background: %1; border-radius: 5px; }").arg(appBlueColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(containerView);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    containerView->setGraphicsEffect(shadow);
    shadowLayout->addWidget(containerView);

    auto *card = new QHBoxLayout(containerView);
    card->setContentsMargins(12, 12, 12, 12);
    card->setSpacing(12);

    imgView = new QLabel(containerView);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setFixedSize(iconSize, iconSize);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    // The icon shows white on the card.
    imgView->setPixmap(ImageAssets::pixmap(QStringLiteral("pdf"), QSize(iconSize, iconSize), Qt::white));
    card->addWidget(imgView, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString white = QStringLiteral("QLabel { color: white; background: transparent; }");
    titleLabel = new ElidedLabel(containerView);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setStyleSheet(white);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    texts->addWidget(titleLabel);

    messageLabel = new ElidedLabel(containerView);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setStyleSheet(white);
    QFont messageFont = messageLabel->font();
    messageFont.setPixelSize(13);
    messageLabel->setFont(messageFont);
    messageLabel->hide();
    texts->addWidget(messageLabel);
    card->addLayout(texts, 1);
}

void PDFListCardCell::configure(const std::shared_ptr<Tavrix::ListUIModel> &row)
{
    if (!row)
        return;
    titleLabel->setText(row->name.value_or(QString()));
    const QString message = row->inputType.value_or(QString());
    messageLabel->setText(message);
    // An empty second line takes no room: the name sits in the middle.
    messageLabel->setVisible(!message.isEmpty());
}

QSize PDFListCardCell::sizeHint() const
{
    // Margins, the card's padding and the icon at the least.
    const QSize laidOut = QWidget::sizeHint();
    return QSize(laidOut.width(), std::max(laidOut.height(), 16 + 24 + iconSize));
}
