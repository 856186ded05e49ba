/*
 * Presents a full-screen sign-in prompt: a dark backdrop and, at its bottom, a white sheet with
 * rounded top corners holding a title, the Google sign-in button and Close. m_raised, from 0 to 1,
 * decides how far the sheet stands above the bottom edge. slide animates that value through
 * ViewAnimator, and placeSheet recomputes both geometries on each animation step and on each
 * resize. viewDidAppear slides the sheet up, and dismissSheet slides it down before dismissing.
 * m_closing blocks a second close or sign-in once one has begun, until the sheet appears again.
 */
#include "CustomSheetViewController.h"

#include "AlertController.h"
#include "Color.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSignInButton.h"
#include "MainScheduler.h"
#include "ViewAnimator.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Every slide of the sheet is passed to ViewAnimator under this one key.
const QString slideKey = QStringLiteral("sheetSlide");
}

CustomSheetViewController::CustomSheetViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("customSheetViewController"));
    // Full screen, so the backdrop can cover the whole screen and catch taps outside the sheet.
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

void CustomSheetViewController::viewDidLoad()
{
    // The backdrop: a dark, thick material over the whole screen.
    m_visualEffectView = new QWidget(this);
    m_visualEffectView->setObjectName(QStringLiteral("visualEffectView"));
    m_visualEffectView->setAttribute(Qt::WA_StyledBackground);
    m_visualEffectView->setStyleSheet(QStringLiteral("background: rgba(28, 28, 30, 235);"));
    // Mouse releases on the backdrop are handled in eventFilter.
    m_visualEffectView->installEventFilter(this);

    // Created after the backdrop, the sheet is a later sibling and is drawn on top of it. Clicks
    // on the sheet therefore never reach the backdrop's filter.
    m_sheetView = new QWidget(this);
    m_sheetView->setObjectName(QStringLiteral("sheetView"));
    m_sheetView->setAttribute(Qt::WA_StyledBackground);
    // The #sheetView selector keeps the white background and the 16-pixel corners on the sheet
    // alone, not on its labels and buttons.
    m_sheetView->setStyleSheet(QStringLiteral("QWidget#sheetView { background: white; border-top-left-radius: %1px; "
                                              "border-top-right-radius: %1px; }")
                                   .arg(cornerRadius));

    auto *centre = new QVBoxLayout(m_sheetView);
    centre->setContentsMargins(16, 0, 16, 0);
    m_stackView = new QVBoxLayout;
    m_stackView->setSpacing(16);
    // The stretches above and below centre the stack vertically within the sheet's 300 pixels.
    centre->addStretch();
    centre->addLayout(m_stackView);
    centre->addStretch();

    m_titleLabel = new QLabel(QStringLiteral("Sign in to use Google Sheets"), m_sheetView);
    m_titleLabel->setObjectName(QStringLiteral("sheetTitleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_stackView->addWidget(m_titleLabel, 0, Qt::AlignHCenter);

    m_signInButton = new GoogleSignInButton(m_sheetView);
    m_signInButton->setMinimumWidth(240);
    connect(m_signInButton, &QAbstractButton::clicked, this, &CustomSheetViewController::signInTapped);
    m_stackView->addWidget(m_signInButton, 0, Qt::AlignHCenter);

    m_closeButton = new QPushButton(QStringLiteral("Close"), m_sheetView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    QFont closeFont = m_closeButton->font();
    closeFont.setPixelSize(16);
    closeFont.setBold(true);
    m_closeButton->setFont(closeFont);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(appBlueColor().name()));
    connect(m_closeButton, &QPushButton::clicked, this, &CustomSheetViewController::dismissSheet);
    markAsCancel(m_closeButton);
    m_stackView->addWidget(m_closeButton, 0, Qt::AlignHCenter);

    // m_raised is still 0, so the sheet starts just below the bottom edge, hidden until
    // viewDidAppear raises it.
    placeSheet();
}

void CustomSheetViewController::viewDidAppear(bool)
{
    // Clearing m_closing lets a sheet that is shown again be closed again.
    m_closing = false;
    slide(1.0);
}

void CustomSheetViewController::slide(double to, std::function<void(bool)> completion)
{
    // Each slide starts from the current m_raised, so a slide that interrupts another continues
    // from where the sheet stands.
    const double from = m_raised;
    ViewAnimator::animate(
        this, slideKey, slideSeconds,
        [this, from, to](double progress) {
            // A spring that settles quickly, with a little overshoot.
            static const QEasingCurve spring(QEasingCurve::OutBack);
            // OutBack overshoots 1 near its end, so the sheet briefly rises past its target. The
            // last step is forced to exactly 1 so the slide ends at `to`.
            m_raised = from + (to - from) * (progress >= 1.0 ? 1.0 : spring.valueForProgress(progress));
            placeSheet();
        },
        std::move(completion));
}

void CustomSheetViewController::placeSheet()
{
    // The null checks cover a resize that arrives before viewDidLoad has created the widgets.
    if (m_visualEffectView)
        m_visualEffectView->setGeometry(rect());
    if (m_sheetView)
        m_sheetView->setGeometry(0, height() - static_cast<int>(std::lround(m_raised * sheetHeight)), width(),
                                 sheetHeight);
}

void CustomSheetViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeSheet();
}

bool CustomSheetViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Every button's release on the backdrop is consumed, but only the left button dismisses.
    if (watched == m_visualEffectView && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            dismissSheet();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

void CustomSheetViewController::dismissSheet()
{
    // A second Close or backdrop tap during the slide-down is ignored.
    if (m_closing)
        return;
    m_closing = true;
    // dismiss runs only once the slide-down completes; whether the animation finished is not
    // looked at.
    slide(0.0, [this](bool) { dismiss(); });
}

void CustomSheetViewController::signInTapped()
{
    // Once a close has begun, a sign-in tap does nothing.
    if (m_closing)
        return;
    // Without an OAuth client for this installation there is nothing to
    // open: say so and keep the sheet.
    if (const std::optional<QString> reason = GoogleSheetsHandler::shared().signInUnavailableReason()) {
        auto *alert = new AlertController(QStringLiteral("Google sign-in unavailable"), *reason);
        alert->addAction(QStringLiteral("OK"));
        // The alert is presented from the sheet. m_closing stays false, so the sheet can still be
        // closed or tapped again.
        present(alert);
        return;
    }
    m_closing = true;
    // The sheet is dismissed at once, without the slide-down.
    dismiss();
    // Runs even when the sheet is gone by then (a row's sheet is not kept).
    MainScheduler::after(signInDelaySeconds, nullptr, [closure = m_signInTappedClosure] {
        if (closure)
            closure();
    });
}
