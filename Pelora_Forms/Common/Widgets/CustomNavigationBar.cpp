#include "CustomNavigationBar.h"

#include "Color.h"
#include "Constants.h"
#include "ImageAssets.h"
#include "ViewController.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>

namespace {

QFont headline()
{
    QFont f;
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    return f;
}

int px(double points)
{
    return static_cast<int>(points);
}

} // namespace

CustomNavigationBar::CustomNavigationBar(QWidget *parent)
    : QWidget(parent), m_backButton(new ElidedPushButton(this)), m_rightButton(new QPushButton(this)),
      m_title(new ElidedLabel(this))
{
    setObjectName(QStringLiteral("customNavigationBar"));
    // Tab reaches it in reading order (KeyboardNavigation).
    setProperty("readingOrder", QByteArrayLiteral("top"));
    setMinimumHeight(px(Constants::NavBar::height()));
    layoutBackButton();
    layoutRightButton();
    layoutTitle();
}

void CustomNavigationBar::setTitleText(const std::optional<QString> &text)
{
    m_titleText = text;
    if (text) {
        m_title->setText(*text);
        // What a screen reader calls the screen the bar is on.
        setProperty("screenTitle", *text);
        placeSubviews();
    }
}

void CustomNavigationBar::layoutBackButton()
{
    const QColor blue = appBlueColor();
    m_backButton->setObjectName(QStringLiteral("customNavigationBackButton"));
    m_backButton->setText(Constants::NavBar::cancelTitle());
    m_backButton->setFont(headline());
    m_backButton->setIcon(ImageAssets::tintedIcon(Constants::NavBar::backImage(), blue));
    m_backButton->setIconSize(QSize(20, 20));
    m_backButton->setLayoutDirection(Qt::LeftToRight); // image before title in every direction
    m_backButton->setFlat(true);
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_backButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; text-align: left; }").arg(blue.name()));
    connect(m_backButton, &QPushButton::clicked, this, &CustomNavigationBar::backButtonTapped);
    // It is the screen's "Cancel": Esc presses it.
    ViewController::markAsCancel(m_backButton);
}

void CustomNavigationBar::layoutRightButton()
{
    const QColor blue = appBlueColor();
    m_rightButton->setObjectName(QStringLiteral("customNavigationRightButton"));
    m_rightButton->setIcon(ImageAssets::tintedIcon(Constants::NavBar::closeImage(), blue));
    m_rightButton->setLayoutDirection(Qt::RightToLeft);
    m_rightButton->setFlat(true);
    m_rightButton->setCursor(Qt::PointingHandCursor);
    m_rightButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(blue.name()));
    connect(m_rightButton, &QPushButton::clicked, this, &CustomNavigationBar::rightButtonTapped);
}

void CustomNavigationBar::layoutTitle()
{
    m_title->setObjectName(QStringLiteral("customNavigationTitle"));
    m_title->setFont(headline());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: black;"));
    m_title->setText(QStringLiteral("Test Title"));
}

void CustomNavigationBar::backButtonTapped()
{
    if (backAction)
        backAction();
}

void CustomNavigationBar::rightButtonTapped()
{
    if (rightAction)
        rightAction();
}

void CustomNavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSubviews();
}

bool CustomNavigationBar::event(QEvent *event)
{
    // A button whose title changed asks for room again.
    if (event->type() == QEvent::LayoutRequest)
        placeSubviews();
    return QWidget::event(event);
}

void CustomNavigationBar::placeSubviews()
{
    using NB = Constants::NavBar;
    const int padding = px(NB::horizontalPadding());
    const int gap = 4;
    // The back button is at least the layout's 80 points and as wide as its
    // content ("Cancel" with its image needs a little more), up to a third
    // of the bar; a longer title than that is cut.
    const int minimum = px(NB::leftButtonWidth());
    const int widest = std::max(minimum, (width() - 2 * padding) / 3);
    const int backWidth = std::clamp(m_backButton->sizeHint().width(), minimum, widest);
    m_backButton->setGeometry(padding, px(NB::topPadding()), backWidth, px(NB::buttonHeight()));
    // The close image fills its button.
    const int side = px(NB::rightButtonWidth());
    m_rightButton->setIconSize(QSize(side - 8, px(NB::rightButtonHeight()) - 8));
    m_rightButton->setGeometry(width() - padding - side, px(NB::topPadding()), side, px(NB::rightButtonHeight()));
    // 160 points in the middle, wider for a title that needs it. Centred
    // while the buttons leave room on both sides; a title too wide for that
    // moves off the centre into the room between them, and only what does
    // not fit there is cut.
    const int wanted = std::max(px(NB::titleWidth()), m_title->sizeHint().width());
    // Beside a button, the title keeps some air from it: the buttons' own
    // padding is not enough to tell "Cancel" from the title's first word.
    const int air = 16;
    const int leftEdge = padding + backWidth + air;
    const int rightEdge = width() - padding - (m_rightButton->isVisibleTo(this) ? side + air : 0);
    const int sideWidth = std::max(backWidth, side) + padding + gap;
    const int centred = width() - 2 * sideWidth;
    int titleWidth = std::max(0, std::min(wanted, centred));
    int titleX = (width() - titleWidth) / 2;
    if (wanted > centred) {
        titleWidth = std::max(0, std::min(wanted, rightEdge - leftEdge));
        titleX = std::clamp((width() - titleWidth) / 2, leftEdge, std::max(leftEdge, rightEdge - titleWidth));
    }
    const int titleHeight = px(NB::buttonHeight());
    m_title->setGeometry(titleX, (height() - titleHeight) / 2, titleWidth, titleHeight);
}
