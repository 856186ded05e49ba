/*
 * Runs the landing screen: a scroll area whose content canvas holds the list and a yellow rounded
 * image tile, and a continue button placed on the screen itself over the content's bottom.
 * viewDidLoad creates the view model and subscribes before loading highlights; each non-empty
 * value lays out the button, rebuilds the list and draws the tile, each step setting its flag and
 * calling applyLayout. applyLayout centres the list in the canvas, places the tile from the list's
 * top and the button at the screen's bottom, and runs again on every canvas resize and after
 * viewDidLayoutSubviews adjusts the canvas's minimum height for short screens.
 */
#include "LandingViewController.h"

#include "HightlightView.h"
#include "ImageAssets.h"
#include "KuvButton.h"
#include "KuvConstants.h"
#include "LandingViewModel.h"
#include "ViewAnimator.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using Metrics = KuvConstants::LandingScreen::Metrics;
constexpr int tileSide = 100;
constexpr double tileCornerRadius = 20;

// Truncates toward zero; every metric goes through it, so 44.9 points become 44.
int px(double points)
{
    return static_cast<int>(points);
}
} // namespace

LandingViewController::LandingViewController(QWidget *parent)
    : ViewController(parent), m_scrollArea(new QScrollArea(this)), m_canvas(new QWidget),
      m_scanButton(new KuvButton(KuvConstants::LandingScreen::Text::continueTitle(), QRect(), this)),
      m_highlightView(new HightlightView(QRect(), m_canvas)), m_imageContainer(new QWidget(m_canvas))
{
    setObjectName(QStringLiteral("LandingViewController"));
    m_scrollArea->setObjectName(QStringLiteral("landingScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_canvas->setObjectName(QStringLiteral("landingContent"));
    m_canvas->setMinimumHeight(minimumContentHeight());
    // The filter re-runs applyLayout whenever the scroll area resizes the canvas.
    m_canvas->installEventFilter(this);
    m_scrollArea->setWidget(m_canvas);
    m_fill = new QVBoxLayout(this);
    m_fill->setContentsMargins(0, 0, 0, 0);
    m_fill->addWidget(m_scrollArea);
    m_scanButton->setObjectName(QStringLiteral("continueButton"));
    // Button, list and tile stay hidden until a model value lays them out.
    m_scanButton->hide();
    m_highlightView->hide();

    m_imageContainer->setObjectName(QStringLiteral("imageContainer"));
    m_imageContainer->setGeometry(0, 0, tileSide, tileSide);
    m_imageContainer->setAttribute(Qt::WA_StyledBackground);
    m_imageContainer->setStyleSheet(
        QStringLiteral("#imageContainer { background: yellow; border-radius: %1px; }").arg(tileCornerRadius));
    auto *shadow = new QGraphicsDropShadowEffect(m_imageContainer);
    QColor grey(Qt::gray);
    grey.setAlphaF(0.8);
    shadow->setColor(grey);
    shadow->setBlurRadius(3 * 2); // a layer's shadow radius is about half a blur radius
    shadow->setOffset(3, 3);
    m_imageContainer->setGraphicsEffect(shadow);
    m_imageContainer->hide();
}

LandingViewController::~LandingViewController() = default;

void LandingViewController::viewDidLoad()
{
    // No bar shows it: the title names the screen for screen readers.
    setTitle(KuvConstants::LandingScreen::Text::whatsInThere());
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("LandingViewController { background: white; }"));
    setUpViewModel();
}

void LandingViewController::viewWillAppear(bool)
{
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void LandingViewController::setUpViewModel()
{
    // Subscribing before loadHighlights lets a value published during loading reach the sink.
    m_viewModel = std::make_unique<LandingViewModel>();
    bind();
    m_viewModel->loadHighlights();
}

void LandingViewController::bind()
{
    // The sink holds a QPointer, so a value arriving after the controller is gone does nothing; an
    // empty current value lays nothing out either.
    QPointer<LandingViewController> self = this;
    m_cancellable = m_viewModel->currentValueSubject.sink([self](const std::optional<LandingModel> &) {
        if (!self || !self->m_viewModel || !self->m_viewModel->currentValueSubject.value())
            return;
        self->layoutContinueButton();
        self->layoutHighlights();
        self->layoutImage();
    });
}

void LandingViewController::layoutContinueButton()
{
    m_scanButton->setAccessibleName(KuvConstants::LandingScreen::Text::continueTitle());
    QPointer<LandingViewController> self = this;
    // The action checks the QPointer before reaching the coordinator delegate; with no delegate a
    // press does nothing.
    m_scanButton->buttonPressedAction = [self] {
        if (!self)
            return;
        if (auto delegate = self->coordinatorDelegate())
            delegate->landingFinished();
    };
    m_scanButton->show();
    // applyLayout places the button only once this flag is set.
    m_buttonLaidOut = true;
    applyLayout();
}

void LandingViewController::layoutHighlights()
{
    // The list is made anew from the current value; the plain one goes.
    auto *next = new HightlightView(m_viewModel->currentValueSubject.value(), QRect(), m_canvas);
    next->setObjectName(QStringLiteral("highlightView"));
    delete m_highlightView;
    m_highlightView = next;
    m_highlightView->show();
    applyLayout();
}

QLabel *LandingViewController::scanImageView()
{
    // Created on first use, inside the tile and the same size as it.
    if (!m_scanImageView) {
        m_scanImageView = new QLabel(m_imageContainer);
        m_scanImageView->setObjectName(QStringLiteral("scanImageView"));
        m_scanImageView->setGeometry(0, 0, tileSide, tileSide);
        m_scanImageView->setScaledContents(true);
    }
    return m_scanImageView;
}

void LandingViewController::layoutImage()
{
    QLabel *imageView = scanImageView();
    // The image view clips to its rounded corners.
    const QImage image = makeImage();
    // Sized in device pixels and tagged with the ratio: on a ratio-2 screen the 100 x 100 tile
    // gets a 200 x 200 pixmap drawn in 100-point coordinates.
    QPixmap rounded(imageView->size() * devicePixelRatioF());
    rounded.setDevicePixelRatio(devicePixelRatioF());
    rounded.fill(Qt::transparent);
    {
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, imageView->width(), imageView->height()), tileCornerRadius, tileCornerRadius);
        p.setClipPath(clip);
        p.drawImage(QRectF(0, 0, imageView->width(), imageView->height()), image);
    }
    imageView->setPixmap(rounded);
    m_imageContainer->show();
    m_imageLaidOut = true;
    applyLayout();
}

QImage LandingViewController::makeImage() const
{
    const QImage asset = ImageAssets::image(QStringLiteral("pelora"), QSize(200, 200));
    QImage drawn(200, 200, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // A missing asset leaves a transparent 200 x 200 image, so the tile shows only its yellow
    // background.
    if (!asset.isNull()) {
        QPainter p(&drawn);
        p.drawImage(QRect(0, 0, 200, 200), asset);
    }
    return drawn;
}

int LandingViewController::minimumContentHeight()
{
    // The list is centred: the tile above it and "Continue" (with a little
    // air) below it each need their share on both sides of it.
    const int list = px(Metrics::listHeight());
    const int tile = px(Metrics::imageHeight()) - px(Metrics::imageOffset());
    // For example, a list of 300, a tile share of 100 - 20 = 80 and a button room of 60 give 300 +
    // 2 * 80 = 460.
    return list + 2 * std::max(tile, buttonRoom());
}

int LandingViewController::buttonRoom()
{
    const int air = 16;
    // For example, a button height of 50 and a buttonTrailing of 10 give 50 - 10 + 16 = 56.
    return px(Metrics::buttonHeight()) - px(Metrics::buttonTrailing()) + air;
}

int LandingViewController::scrollingContentHeight()
{
    // The list centred with the tile's share above and below it.
    const int tile = px(Metrics::imageHeight()) - px(Metrics::imageOffset());
    return px(Metrics::listHeight()) + 2 * tile;
}

void LandingViewController::viewDidLayoutSubviews()
{
    // Too short for everything: "Continue" keeps its room at the bottom,
    // whole, and only the tile and the list scroll, above it.
    const bool tooShort = height() < minimumContentHeight();
    // On a short screen the bottom margin takes the button's room out of the scroll area, so
    // content never scrolls under the button, and the canvas then needs only the list and the
    // tile's shares.
    m_fill->setContentsMargins(0, 0, 0, tooShort ? buttonRoom() : 0);
    m_canvas->setMinimumHeight(tooShort ? scrollingContentHeight() : minimumContentHeight());
    // activate applies the new margin at once, so the canvas has its new size before applyLayout
    // reads it.
    m_fill->activate();
    applyLayout();
}

bool LandingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize)
        applyLayout();
    // The event is always passed on; the filter only observes.
    return ViewController::eventFilter(watched, event);
}

// The constraints of the layout functions, applied to the content's size
// (the screen's, unless the screen is too short and the content scrolls).
void LandingViewController::applyLayout()
{
    const int w = m_canvas->width();
    const int h = m_canvas->height();
    if (m_buttonLaidOut) {
        // On the screen itself, over the content's bottom: never scrolled
        // out of sight, never cut by the content's edge.
        const int buttonWidth = px(width() * Metrics::buttonWidthRatio());
        const int buttonHeight = px(Metrics::buttonHeight());
        m_scanButton->setGeometry((width() - buttonWidth) / 2, height() + px(Metrics::buttonTrailing()) - buttonHeight,
                                  buttonWidth, buttonHeight);
        // raise keeps the button above the scroll area, which it shares a parent with.
        m_scanButton->raise();
    }
    const int listWidth = px(w * Metrics::listWidthRatio());
    const int listHeight = px(Metrics::listHeight());
    // A 400 x 700 canvas with listWidthRatio 0.8 and a list height of 300 gives a 320 x 300 list
    // at (40, 200).
    const QRect list((w - listWidth) / 2, (h - listHeight) / 2, listWidth, listHeight);
    // setFrame widens this by the overhang on the right.
    m_highlightView->setFrame(list);
    if (m_imageLaidOut) {
        const int side = px(Metrics::imageWidth());
        // The tile is centred horizontally, its bottom imageOffset below the list's top.
        m_imageContainer->setGeometry((w - side) / 2,
                                      list.top() + px(Metrics::imageOffset()) - px(Metrics::imageHeight()), side,
                                      px(Metrics::imageHeight()));
    }
}
