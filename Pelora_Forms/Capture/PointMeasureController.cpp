/*
 * Point-to-point measuring screen. Each left-button release on the scene view is hit-tested into a
 * 3D point, consecutive points are joined by lines, and the segment lengths add up to a total
 * shown in the result panel. viewWillAppear checks camera permission, builds a fresh scene session
 * and lays out the bar, scene, no-camera label, result panel and reset button;
 * viewDidLayoutSubviews then sizes and stacks them. Reset rebuilds the session with no points. Ok
 * passes the formatted total to selectedVal only when a segment was measured, then dismisses.
 */
#include "PointMeasureController.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "CustomNavigationBar.h"
#include "FloatingButton.h"
#include "KuvConstants.h"
#include "MainScheduler.h"
#include "MediaPicker.h"
#include "Toast.h"
#include "UiAppearance.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixel offsets: the navigation bar's top, the scene's top, and the result panel's size and inset
// from the scene's top-right corner.
constexpr int barTop = 10;
constexpr int sceneTop = 60;
constexpr int panelWidth = 120;
constexpr int panelHeight = 44;
constexpr int panelInset = 10;

} // namespace

PointMeasureController::PointMeasureController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PointMeasureController"));
}

PointMeasureController::~PointMeasureController() = default;

QString PointMeasureController::formattedLength(double meters)
{
    // Two decimals with a metre unit, so 1.234 becomes "1.23 m".
    return QString::asprintf("%.2f m", meters);
}

QLabel *PointMeasureController::infoLabel()
{
    if (!m_infoLabel) {
        m_infoLabel = new QLabel;
        m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
        QFont body = m_infoLabel->font();
        body.setPixelSize(17);
        m_infoLabel->setFont(body);
        m_infoLabel->setAlignment(Qt::AlignCenter);
        m_infoLabel->setStyleSheet(
            QStringLiteral("QLabel { color: black; background: white; border-radius: 2px; }"));
    }
    return m_infoLabel;
}

FloatingButton *PointMeasureController::floatingButton()
{
    if (!m_floatingButton) {
        // Parented to the controller. layoutScreen pins it, and viewDidLayoutSubviews keeps it on
        // top.
        m_floatingButton = new FloatingButton(this);
        m_floatingButton->setObjectName(QStringLiteral("resetButton"));
        m_floatingButton->setIcon(QIcon());
        m_floatingButton->setText(QStringLiteral("Reset"));
        m_floatingButton->setAccessibleName(QStringLiteral("Reset"));
    }
    return m_floatingButton;
}

QLabel *PointMeasureController::noCameraLabel()
{
    if (!m_noCameraLabel) {
        m_noCameraLabel = new QLabel(noCameraText(), this);
        m_noCameraLabel->setObjectName(QStringLiteral("measureNoCamera"));
        m_noCameraLabel->setAccessibleName(noCameraText());
        m_noCameraLabel->setAlignment(Qt::AlignCenter);
        m_noCameraLabel->setWordWrap(true);
        // Clicks pass through the label to the scene beneath.
        m_noCameraLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont body = m_noCameraLabel->font();
        body.setPixelSize(17); // the body text style, as the barcode scanner's
        m_noCameraLabel->setFont(body);
        // Light on the scene's dark ground.
        QPalette look = m_noCameraLabel->palette();
        look.setColor(QPalette::WindowText, Qt::white);
        m_noCameraLabel->setPalette(look);
        m_noCameraLabel->hide();
    }
    return m_noCameraLabel;
}

bool PointMeasureController::hasCamera()
{
    // Asked on every call, not stored.
    return MediaPicker::shared().isSourceTypeAvailable(MediaPicker::SourceType::Camera);
}

CustomNavigationBar *PointMeasureController::navigationBar()
{
    if (!m_navigationBar) {
        m_navigationBar = new CustomNavigationBar(this);
        m_navigationBar->setTitleText(QStringLiteral("AR Measure"));
        QPushButton *ok = m_navigationBar->rightButton();
        ok->setIcon(QIcon());
        ok->setText(QStringLiteral("Ok"));
        QFont headline = ok->font();
        headline.setPixelSize(17);
        headline.setWeight(QFont::DemiBold);
        ok->setFont(headline);
    }
    return m_navigationBar;
}

void PointMeasureController::viewDidLoad()
{
    QPointer<PointMeasureController> self = this;
    // Deferred by one second. The guard drops the toast if the screen has closed meanwhile.
    MainScheduler::after(1.0, this, [self] {
        // Without a camera no tap places a point: the screen says why instead.
        if (self && hasCamera())
            Toast::show(self, Constants::Hint::placePoints(), Constants::Hint::spacing());
    });
}

void PointMeasureController::viewWillAppear(bool)
{
    UiAppearance::fillBackground(this, Qt::white);
    // Permission comes first, then a new scene view, then layout, which needs that scene view.
    checkCameraPermission();
    setupSceneSession();
    layoutScreen();
}

void PointMeasureController::setupSceneSession()
{
    // A new view, a new session: nothing of the old one stays in sight.
    if (m_sceneView)
        m_sceneView->deleteLater();
    m_sceneView = new MeasureSceneView(this);
    // The controller watches the scene's mouse releases in eventFilter, which turns them into
    // points.
    m_sceneView->installEventFilter(this);
}

void PointMeasureController::layoutScreen()
{
    QPointer<PointMeasureController> self = this;
    CustomNavigationBar *bar = navigationBar();
    // The handlers are reassigned on every layout and are guarded against the controller being
    // gone.
    bar->backAction = [self] {
        if (self)
            self->dismiss();
    };
    bar->rightAction = [self] {
        if (self)
            self->useValueTapped();
    };
    bar->setAutoFillBackground(true);
    UiAppearance::fillBackground(bar, Qt::white);
    bar->show();

    m_sceneView->show();
    // Lowered so the bar, labels, panel and button stay above the scene.
    m_sceneView->lower();

    // The result panel, hidden until there is a total.
    if (m_blurEffectView)
        m_blurEffectView->deleteLater();
    m_blurEffectView = new QWidget(this);
    m_blurEffectView->setObjectName(QStringLiteral("resultPanel"));
    m_blurEffectView->setAttribute(Qt::WA_StyledBackground);
    m_blurEffectView->setStyleSheet(
        QStringLiteral("#resultPanel { background: rgba(255, 255, 255, 215); border-radius: 5px; }"));
    auto *content = new QVBoxLayout(m_blurEffectView);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(infoLabel());
    m_blurEffectView->hide();

    // Looked at each time the screen appears: a camera may have been plugged in.
    noCameraLabel()->setVisible(!hasCamera());

    FloatingButton *reset = floatingButton();
    reset->buttonPressedAction = [self] {
        if (self)
            self->clearTapped();
    };
    reset->pinTo(this);
    // Called directly, so the new widgets get their geometry without waiting for a resize.
    viewDidLayoutSubviews();
}

void PointMeasureController::viewDidLayoutSubviews()
{
    if (m_navigationBar)
        m_navigationBar->setGeometry(0, barTop, width(), static_cast<int>(Constants::NavBar::height()));
    // Heights are clamped to zero when the controller is shorter than sceneTop.
    if (m_sceneView)
        m_sceneView->setGeometry(0, sceneTop, width(), std::max(0, height() - sceneTop));
    if (m_noCameraLabel) {
        const int margin = 20;
        m_noCameraLabel->setGeometry(margin, sceneTop, std::max(0, width() - 2 * margin),
                                     std::max(0, height() - sceneTop));
        m_noCameraLabel->raise();
    }
    if (m_blurEffectView) {
        // In a 400-wide view the panel spans x 270 to 390 and y 70 to 114.
        m_blurEffectView->setGeometry(width() - panelInset - panelWidth, sceneTop + panelInset, panelWidth,
                                      panelHeight);
        m_blurEffectView->raise();
    }
    if (m_floatingButton)
        m_floatingButton->raise();
}

bool PointMeasureController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sceneView && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            handleTap(mouse->position());
    }
    // Always passed on: the tap is not consumed.
    return ViewController::eventFilter(watched, event);
}

void PointMeasureController::handleTap(const QPointF &spot)
{
    addPoint(spot);
}

void PointMeasureController::addPoint(const QPointF &spot)
{
    if (!m_sceneView)
        return;
    const std::optional<QVector3D> hit = m_sceneView->hitTest(spot);
    // A tap that hits nothing adds no point.
    if (!hit)
        return;
    const MeasureSceneView::Node node{*hit, spot};
    m_sceneView->addNode(node);
    // Taken before the append, so it is the point where the new segment starts.
    const std::optional<MeasureSceneView::Node> previous =
        m_arrNodes.isEmpty() ? std::nullopt : std::optional<MeasureSceneView::Node>(m_arrNodes.last());
    m_arrNodes.append(node);
    // The first point only marks a start; there is no length yet.
    if (!previous)
        return;
    // In single precision, as the tracking gives its positions.
    const QVector3D d = node.position - previous->position;
    // Euclidean distance. From (0, 0, 0) to (0.3, 0, 0.4) this gives 0.5, which is added to the
    // running total.
    const float segment = std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
    m_sceneView->addLine(*previous, node);
    m_length += segment;
    // Marks that a total exists, which Ok needs before it hands a value over.
    m_measured = true;
    infoLabel()->setText(formattedLength(m_length));
    if (m_blurEffectView)
        m_blurEffectView->show();
    ConsoleLog::print(QString::number(segment));
}

void PointMeasureController::clearTapped()
{
    // Points, total and flag are cleared, and a new session replaces the old scene along with its
    // nodes and lines.
    m_arrNodes.clear();
    m_length = 0;
    m_measured = false;
    setupSceneSession();
    layoutScreen();
    // The text is emptied after layoutScreen, which has already hidden the new panel.
    infoLabel()->setText(QString());
    if (m_blurEffectView)
        m_blurEffectView->hide();
}

void PointMeasureController::useValueTapped()
{
    // Without a total there is nothing to hand over: the field keeps its value.
    if (m_measured && selectedVal)
        selectedVal(infoLabel()->text());
    // Dismisses whether or not a value was handed over.
    dismiss();
}

void PointMeasureController::checkCameraPermission()
{
    MediaPicker &camera = MediaPicker::shared();
    // Not determined: ask, and show the alert only on refusal. Restricted or denied show it at
    // once.
    switch (camera.cameraAuthorizationStatus()) {
    case MediaPicker::AuthorizationStatus::NotDetermined: {
        QPointer<PointMeasureController> self = this;
        camera.requestCameraAccess([self](bool granted) {
            if (granted)
                return;
            // The answer may come on another thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self)
                        self->showPermissionAlert();
                },
                Qt::QueuedConnection);
        });
        break;
    }
    case MediaPicker::AuthorizationStatus::Authorized:
        ConsoleLog::print(QStringLiteral("Access granted"));
        break;
    case MediaPicker::AuthorizationStatus::Restricted:
    case MediaPicker::AuthorizationStatus::Denied:
        showPermissionAlert();
        break;
    }
}

void PointMeasureController::showPermissionAlert()
{
    QPointer<PointMeasureController> self = this;
    // Deferred through the scheduler rather than presented inside the caller, and guarded against
    // the screen closing first.
    MainScheduler::after(0, this, [self] {
        if (self)
            self->presentPermissionAlert();
    });
}

void PointMeasureController::presentPermissionAlert()
{
    using Text = KuvConstants::PaymentCardScanScreen::Text;
    auto *alert = new AlertController(Text::cameraPermissionTitle(), Text::arCameraPermission());
    // Settings opens the app's system settings, where access can be granted; Cancel only closes
    // the alert.
    alert->addAction(Text::settings(), AlertAction::Style::Default, [] { MediaPicker::shared().openAppSettings(); });
    alert->addAction(Text::cancel(), AlertAction::Style::Cancel);
    present(alert);
}
