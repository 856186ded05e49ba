/*
 * Builds a dashboard tile by hand. An outer layout leaves room for the shadow around a blue
 * rounded card. Inside the card sit an icon row, a category name held at two lines and ending in
 * an ellipsis, and a large count, all in white. setUpTile runs once from the constructor and
 * stores the widgets in the tile's outlets. showTexts later fills the two labels, relying on
 * lblCategory being the ElidedLabel made there.
 */
#include "DashboardTileCell.h"

#include "Color.h"
#include "ElidedLabel.h"
#include "ImageAssets.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPixmap>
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

    containerView = new QWidget(this);
    containerView->setObjectName(QStringLiteral("containerView"));
    // Without this attribute a plain QWidget does not paint its style sheet background.
    containerView->setAttribute(Qt::WA_StyledBackground, true);
    containerView->setStyleSheet(
        QStringLiteral("#containerView { background: %1; border-radius: 5px; }").arg(appBlueColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(containerView);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    containerView->setGraphicsEffect(shadow);
    outer->addWidget(containerView);

    auto *card = new QVBoxLayout(containerView);
    card->setContentsMargins(12, 10, 8, 10);
    card->setSpacing(4);

    m_topRow = new QHBoxLayout;
    imgView = new QLabel(containerView);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setFixedSize(iconSize, iconSize);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    // The named icon is drawn at the fixed 30-point size in white, to show on the blue card.
    imgView->setPixmap(ImageAssets::pixmap(iconName, QSize(iconSize, iconSize), Qt::white));
    m_topRow->addWidget(imgView);
    // The stretch pins the icon left; m_topRow is kept so more items can be added on its right.
    m_topRow->addStretch(1);
    card->addLayout(m_topRow);

    const QString white = QStringLiteral("QLabel { color: white; background: transparent; }");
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
    // Minimum and maximum are both two line spacings, so the height is fixed. With a line spacing
    // of 21, the label is 42 tall whether the name takes one line or two, and the count below sits
    // at the same height in every tile.
    lblCategory->setMinimumHeight(2 * QFontMetrics(titleFont).lineSpacing());
    lblCategory->setMaximumHeight(2 * QFontMetrics(titleFont).lineSpacing());
    card->addWidget(lblCategory);
    // The stretch pushes the count to the bottom of the card.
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
    // The cast holds because setUpTile always stores an ElidedLabel here; the text is set through
    // that type so it is shortened to two lines.
    static_cast<ElidedLabel *>(lblCategory.data())->setText(category);
    lblCount->setText(count);
}
