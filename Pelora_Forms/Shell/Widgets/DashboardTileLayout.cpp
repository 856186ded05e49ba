/*
 * Builds the shared tile card into a given cell and hands back raw pointers to its parts. The
 * parts' lifetime comes from Qt parenting: widgets belong to the cell or the card, and topRow to
 * the card's layout. It builds the same card as the cell does, except that the category label
 * word-wraps and takes the card's spare height through its stretch factor instead of being held to
 * two lines.
 */
#include "DashboardTileLayout.h"

#include "Color.h"
#include "ImageAssets.h"

#include <QGraphicsDropShadowEffect>
#include <QPixmap>
#include <QVBoxLayout>

DashboardTileLayout::Parts DashboardTileLayout::build(QWidget *cell, const QString &iconName)
{
    // Each pointer starts null and is set before return.
    Parts parts;
    // The content view stays clear: only the card is drawn.
    cell->setAutoFillBackground(false);
    // The new layout becomes the cell's own, since Qt gives a widget a layout passed its
    // constructor only when it has none yet.
    auto *outer = new QVBoxLayout(cell);
    // Room for the shadow, which falls 4 points down.
    outer->setContentsMargins(2, 0, 2, 6);

    parts.containerView = new QWidget(cell);
    parts.containerView->setObjectName(QStringLiteral("containerView"));
    // Needed so a plain QWidget paints the style sheet's background and rounding.
    parts.containerView->setAttribute(Qt::WA_StyledBackground, true);
    parts.containerView->setStyleSheet(
        QStringLiteral("#containerView { background: %1; border-radius: 5px; }").arg(appBlueColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(parts.containerView);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    parts.containerView->setGraphicsEffect(shadow);
    outer->addWidget(parts.containerView);

    auto *card = new QVBoxLayout(parts.containerView);
    card->setContentsMargins(12, 10, 8, 10);
    card->setSpacing(4);

    parts.topRow = new QHBoxLayout;
    parts.imgView = new QLabel(parts.containerView);
    parts.imgView->setObjectName(QStringLiteral("imgView"));
    parts.imgView->setFixedSize(iconSize, iconSize);
    // The image is loaded at 30 by 30 and tinted white before it becomes a pixmap.
    parts.imgView->setPixmap(QPixmap::fromImage(
        ImageAssets::tinted(ImageAssets::image(iconName, QSize(iconSize, iconSize)), Qt::white)));
    parts.topRow->addWidget(parts.imgView);
    parts.topRow->addStretch(1);
    card->addLayout(parts.topRow);

    const QString white = QStringLiteral("QLabel { color: white; background: transparent; }");
    parts.lblCategory = new QLabel(parts.containerView);
    parts.lblCategory->setObjectName(QStringLiteral("lblCategory"));
    parts.lblCategory->setStyleSheet(white);
    // Long names wrap over as many lines as the card's height allows.
    parts.lblCategory->setWordWrap(true);
    parts.lblCategory->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont titleFont = parts.lblCategory->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    parts.lblCategory->setFont(titleFont);
    // Stretch factor 1 gives the title all spare height, which keeps the count at the bottom.
    card->addWidget(parts.lblCategory, 1);

    parts.lblCount = new QLabel(parts.containerView);
    parts.lblCount->setObjectName(QStringLiteral("lblCount"));
    parts.lblCount->setStyleSheet(white);
    QFont countFont = parts.lblCount->font();
    countFont.setPixelSize(30);
    countFont.setWeight(QFont::Bold);
    parts.lblCount->setFont(countFont);
    card->addWidget(parts.lblCount);
    return parts;
}
