/*
 * Builds the shared card parts: a panel styled by its object name and given a drop shadow, and a
 * fixed-size icon label whose image is drawn in white at the requested size.
 */
#include "CardStyle.h"

#include "Color.h"
#include "ImageAssets.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QWidget>

QWidget *CardStyle::makeCard(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("containerView"));
    // A plain QWidget paints no style-sheet background unless this attribute is set.
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The #containerView selector keeps the background and radius off the card's child widgets.
    card->setStyleSheet(
        QStringLiteral("#containerView { background: %1; border-radius: 5px; }").arg(appBlueColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    card->setGraphicsEffect(shadow);
    return card;
}

QLabel *CardStyle::makeIcon(const QString &iconName, int size, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("imgView"));
    icon->setFixedSize(size, size);
    icon->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    icon->setPixmap(ImageAssets::pixmap(iconName, QSize(size, size), Qt::white));
    return icon;
}
