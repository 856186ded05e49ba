/*
 * Builds the list card: outer margins around a shadow view, the styled card inside it, and in the
 * card a row of the fixed-size icon and a column with the title and a message label. showTexts
 * fills both labels, hides the message when it is empty and sets the accessible name.
 */
#include "ListCardBaseCell.h"

#include "CardStyle.h"
#include "ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ListCardBaseCell::ListCardBaseCell(const QString &iconName, int extraBottom, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    // Room for the shadow, which falls 4 points down.
    outer->setContentsMargins(12, 6, 12, 10);

    shadowView = new QWidget(this);
    shadowView->setObjectName(QStringLiteral("shadowView"));
    auto *shadowLayout = new QVBoxLayout(shadowView);
    shadowLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shadowView);

    containerView = CardStyle::makeCard(shadowView);
    shadowLayout->addWidget(containerView);

    auto *card = new QHBoxLayout(containerView);
    // extraBottom only deepens the card's bottom margin; with 0 all four sides are 12.
    card->setContentsMargins(12, 12, 12, 12 + extraBottom);
    card->setSpacing(12);

    imgView = CardStyle::makeIcon(iconName, iconSize, containerView);
    card->addWidget(imgView, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    titleLabel = new ElidedLabel(containerView);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setStyleSheet(CardStyle::whiteText());
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    texts->addWidget(titleLabel);

    messageLabel = new ElidedLabel(containerView);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setStyleSheet(CardStyle::whiteText());
    QFont messageFont = messageLabel->font();
    messageFont.setPixelSize(13);
    messageLabel->setFont(messageFont);
    // Hidden until showTexts gives it a non-empty message.
    messageLabel->hide();
    texts->addWidget(messageLabel);
    // Stretch 1 gives the texts all the width the icon leaves.
    card->addLayout(texts, 1);
}

void ListCardBaseCell::showTexts(const QString &title, const QString &message)
{
    titleLabel->setText(title);
    messageLabel->setText(message);
    // An empty second line takes no room: the name sits in the middle.
    messageLabel->setVisible(!message.isEmpty());
    // For title "Invoices" and message "3 files" the accessible name reads "Invoices, 3 files".
    setAccessibleName(message.isEmpty() ? title : title + QStringLiteral(", ") + message);
}
