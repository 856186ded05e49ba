/*
 * Builds the shared card widget once at construction and refills its two labels for each row. The
 * widget's own white background holds a margin layout around shadowView, which holds
 * containerView, the rounded card in the app colour that carries the drop shadow. Inside it the
 * icon sits left of a column with the title over the second line. configure asks the subclass for
 * both texts through titleText and messageText, so the look is fixed here and only the texts
 * differ between subclasses.
 */
#include "TemplateCardBase.h"

#include "Color.h"
#include "ElidedLabel.h"
#include "ImageAssets.h"
#include "UiAppearance.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TemplateCardBase::TemplateCardBase(double cornerRadius, const QString &iconName, QWidget *parent)
    : QWidget(parent), m_cornerRadius(cornerRadius)
{
    setUpCell(iconName);
}

void TemplateCardBase::setUpCell(const QString &iconName)
{
    // The card lies on the list's white; painting that white ourselves keeps
    // a tapped row from showing the table's selection around the card.
    UiAppearance::fillBackground(this, Qt::white);

    auto *outer = new QVBoxLayout(this);
    // Room for the shadow, which falls 4 points down and spreads 5.
    outer->setContentsMargins(12, 6, 12, 10);

    shadowView = new QWidget(this);
    shadowView->setObjectName(QStringLiteral("shadowView"));
    auto *shadowLayout = new QVBoxLayout(shadowView);
    shadowLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shadowView);

    containerView = new QWidget(shadowView);
    containerView->setObjectName(QStringLiteral("containerView"));
    // WA_StyledBackground lets the stylesheet paint a plain QWidget's background; the radius goes
    // in as pixels, so 5.0 becomes 5px and 0.8 becomes 0.8px.
    containerView->setAttribute(Qt::WA_StyledBackground, true);
    containerView->setStyleSheet(QStringLiteral("#containerView { background: %1; border-radius: %2px; }")
                                     .arg(appBlueColor().name())
                                     .arg(m_cornerRadius));
    auto *shadow = new QGraphicsDropShadowEffect(containerView);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    containerView->setGraphicsEffect(shadow);
    shadowLayout->addWidget(containerView);

    auto *card = new QHBoxLayout(containerView);
    card->setContentsMargins(14, 12, 14, 12);
    card->setSpacing(12);

    imgView = new QLabel(containerView);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setFixedSize(iconSize, iconSize);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    imgView->setPixmap(ImageAssets::pixmap(iconName, QSize(iconSize, iconSize), Qt::white));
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
    // Hidden until configure gets a non-empty second line, so a card that was never configured
    // shows only its title.
    messageLabel->hide();
    texts->addWidget(messageLabel);
    // Stretch 1 gives the text column all the width left beside the fixed-size icon, so long texts
    // run up to the card's edge.
    card->addLayout(texts, 1);
}

void TemplateCardBase::configure(const std::shared_ptr<Tavrix::ListUIModel> &row)
{
    if (!row)
        return;
    // The texts come from the subclass: CardCell adds the mandatory mark to the title,
    // TemplateListCardCell shows the name as it is.
    titleLabel->setText(titleText(*row));
    const QString message = messageText(*row);
    messageLabel->setText(message);
    // An empty second line takes no room: the title sits in the middle.
    messageLabel->setVisible(!message.isEmpty());
}
