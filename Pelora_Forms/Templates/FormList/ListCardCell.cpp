#include "ListCardCell.h"

#include "Color.h"
#include "ElidedLabel.h"
#include "ImageAssets.h"
#include "PeloraProgressBar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

ListCardCell::ListCardCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ListCardCell"));
    setUpCell();
    showProgress();
}

void ListCardCell::setUpCell()
{
    // The card lies on the list's white; painting that white ourselves keeps
    // a tapped row from showing the table's selection grey around the card.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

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
    containerView->installEventFilter(this);
    shadowLayout->addWidget(containerView);

    auto *card = new QHBoxLayout(containerView);
    // The bottom leaves room for the bar under the texts.
    card->setContentsMargins(12, 12, 12, 12 + barBottom + PeloraProgressBar::barHeight);
    card->setSpacing(12);

    imgView = new QLabel(containerView);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setFixedSize(iconSize, iconSize);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    imgView->setPixmap(ImageAssets::pixmap(QStringLiteral("doc"), QSize(iconSize, iconSize), Qt::white));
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

void ListCardCell::configure(const std::shared_ptr<Tavrix::ListUIModel> &row)
{
    if (!row)
        return;
    titleLabel->setText(row->formName ? *row->formName : row->name.value_or(QString()));
    const QString message = row->inputType.value_or(QString());
    messageLabel->setText(message);
    // An empty second line takes no room: the name sits in the middle.
    messageLabel->setVisible(!message.isEmpty());
    setProgress(row->progress.value_or(0.0));
}

void ListCardCell::setProgress(double progress)
{
    m_progress = progress;
    showProgress();
}

void ListCardCell::showProgress()
{
    // The bar shown so far goes at once, so a reused card never holds two.
    delete hostingController.data();
    hostingController = new PeloraProgressBar(m_progress, containerView);
    placeBar();
    hostingController->show();
}

void ListCardCell::placeBar()
{
    if (!hostingController || !containerView)
        return;
    const QRect card = containerView->rect();
    const int width = std::max(0, card.width() - barLeading - barTrailing);
    hostingController->setGeometry(barLeading, card.height() - barBottom - PeloraProgressBar::barHeight, width,
                                   PeloraProgressBar::barHeight);
}

bool ListCardCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == containerView && event->type() == QEvent::Resize)
        placeBar();
    return QWidget::eventFilter(watched, event);
}

QSize ListCardCell::sizeHint() const
{
    // Margins, the card's padding, the bar and the icon at the least.
    const QSize laidOut = QWidget::sizeHint();
    return QSize(laidOut.width(),
                 std::max(laidOut.height(), 16 + 24 + barBottom + PeloraProgressBar::barHeight + iconSize));
}
