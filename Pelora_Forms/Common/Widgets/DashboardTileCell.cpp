/*
 * Lays out a dashboard tile: an outer margin for the shadow, the card, and inside it a top row
 * with the icon, a two-line category label and a large count pushed to the bottom by a stretch.
 * Subclasses add to the top row through topRow() and fill the texts with showTexts, which also
 * sets the tile's accessible name.
 */
#include "DashboardTileCell.h"

#include "CardStyle.h"
#include "ElidedLabel.h"

#include <QFontMetrics>
#include <QVBoxLayout>

DashboardTileCell::DashboardTileCell(const QString &iconName, QWidget *parent) : QWidget(parent)
{
    setUpTile(iconName);
}

DashboardTileCell::~DashboardTileCell() = default;

void DashboardTileCell::setUpTile(const QString &iconName)
{
    // The content view stays clear: only the card is drawn.
    setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    // Room for the shadow, which falls 4 points down.
    outer->setContentsMargins(2, 0, 2, 6);

    containerView = CardStyle::makeCard(this);
    outer->addWidget(containerView);

    auto *card = new QVBoxLayout(containerView);
    card->setContentsMargins(12, 10, 8, 10);
    card->setSpacing(4);

    m_topRow = new QHBoxLayout;
    imgView = CardStyle::makeIcon(iconName, iconSize, containerView);
    m_topRow->addWidget(imgView);
    // The stretch keeps the icon at the left and leaves the rest of the row for whatever a
    // subclass adds.
    m_topRow->addStretch(1);
    card->addLayout(m_topRow);

    const QString white = CardStyle::whiteText();
    // At most two lines; a longer name ends in "…" and shows whole as tooltip.
    auto *category = new ElidedLabel(containerView);
    category->setMaximumLineCount(2);
    lblCategory = category;
    lblCategory->setObjectName(QStringLiteral("lblCategory"));
    lblCategory->setStyleSheet(white);
    lblCategory->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont titleFont = lblCategory->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    lblCategory->setFont(titleFont);
    // Minimum and maximum are both two line spacings, so every tile keeps the same title height
    // whether the name takes one line or two, and the counts line up.
    lblCategory->setMinimumHeight(2 * QFontMetrics(titleFont).lineSpacing());
    lblCategory->setMaximumHeight(2 * QFontMetrics(titleFont).lineSpacing());
    card->addWidget(lblCategory);
    card->addStretch(1);

    lblCount = new QLabel(containerView);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setStyleSheet(white);
    QFont countFont = lblCount->font();
    countFont.setPixelSize(30);
    countFont.setWeight(QFont::Bold);
    lblCount->setFont(countFont);
    card->addWidget(lblCount);
}

void DashboardTileCell::showTexts(const QString &category, const QString &count)
{
    // QLabel::setText is not virtual, so the call is made on the ElidedLabel type that setUpTile
    // created.
    static_cast<ElidedLabel *>(lblCategory.data())->setText(category);
    lblCount->setText(count);
    // Read as one: the tile is one control.
    setAccessibleName(count.isEmpty() ? category : category + QStringLiteral(", ") + count);
}
