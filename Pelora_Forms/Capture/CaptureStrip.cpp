/*
 * Builds the widgets that the image and video rows share. These are a flat button tinted with the
 * app colour, a fixed-size button holder with an empty margin-free layout, and a left-aligned
 * thumbnail holder whose layout is returned by pointer. Thumbnail labels are made here too, and
 * replaceArranged empties such a layout and puts one new widget in it.
 */
#include "CaptureStrip.h"

#include "Color.h"
#include "ImageAssets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int widestThumbnail = 240;

qreal highestPixelRatio()
{
    // The largest ratio of any screen, at least 1, so a thumbnail stays sharp on whichever screen
    // shows it.
    qreal ratio = 1.0;
    for (const QScreen *screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    return ratio;
}

} // namespace

QPushButton *CaptureStrip::makeButton(const QString &imageName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    const QSize size(buttonWidth, buttonHeight);
    button->setFixedSize(size);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ImageAssets::tintedIcon(imageName, appBlueColor(), size));
    button->setIconSize(size);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 3px; background: transparent; }"
                                         "QPushButton:pressed { background: rgba(0, 0, 0, 20); }"));
    return button;
}

QWidget *CaptureStrip::makeButtonStack(QWidget *parent)
{
    auto *stack = new QWidget(parent);
    stack->setObjectName(QStringLiteral("stackView"));
    stack->setFixedSize(buttonWidth, buttonHeight);
    auto *layout = new QHBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return stack;
}

QWidget *CaptureStrip::makeThumbnailStack(QWidget *parent, QHBoxLayout **stack)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("imageStackView"));
    view->setMinimumWidth(0);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, thumbnailBottomMargin);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    *stack = layout;
    return view;
}

QLabel *CaptureStrip::makeThumbnail(const QImage &image, int height)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("thumbnail"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A null image gives an empty label with no fixed size.
    if (!image.isNull()) {
        // Aspect fit, drawn sharp at the screens' pixel ratio.
        const qreal ratio = highestPixelRatio();
        const QSize box(widestThumbnail, height);
        // Worked: a 1000 x 500 image at height 40 and ratio 2 fits a 480 x 80 box as 160 x 80
        // pixels, and the label becomes 80 x 40.
        QImage fitted = image.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
        label->setPixmap(QPixmap::fromImage(fitted));
        label->setFixedSize((QSizeF(fitted.size()) / ratio).toSize());
    }
    return label;
}

void CaptureStrip::replaceArranged(QHBoxLayout *stack, QWidget *view, QWidget *keep)
{
    if (!stack)
        return;
    while (QLayoutItem *item = stack->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once, since deleteLater frees the widget only later; `keep` is hidden too
            // and shown again only if it is also `view`.
            w->hide();
            if (w != keep)
                w->deleteLater();
        }
        delete item;
    }
    if (view) {
        stack->addWidget(view);
        view->show();
    }
}
