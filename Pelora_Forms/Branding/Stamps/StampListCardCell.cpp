/*
 * Restyles the inherited image label as the stamp list's icon: the app-blue PDF picture, 8 points
 * smaller than iconSize, centred on a rounded white badge.
 */
#include "StampListCardCell.h"

#include "Color.h"
#include "ImageAssets.h"

#include <QLabel>

StampListCardCell::StampListCardCell(QWidget *parent) : PDFListCardCell(parent)
{
    setObjectName(QStringLiteral("StampListCardCell"));
    const int inner = iconSize - 8;
    imgView->setPixmap(ImageAssets::pixmap(QStringLiteral("pdf"), QSize(inner, inner), appBlueColor()));
    imgView->setAlignment(Qt::AlignCenter);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 6px; }"));
}
