/*
 * Runs one barcode scan. viewDidLoad makes the frame source and connects the reader's codeRead.
 * Each appearance checks camera permission, and setupCaptureSession builds the preview and starts
 * the camera. Each frame goes to both the preview and the reader. The first code comes back
 * through captureOutput, which stops the reader and the camera, beeps and swaps the screen for the
 * confirmation sheet. A refused permission leads to the settings alert, and a missing camera to a
 * label. viewDidLayoutSubviews positions everything and keeps m_cropFrame in step with the
 * preview.
 */
#include "BarcodeScanViewController.h"

#include "AlertController.h"
#include "BarcodeFrameReader.h"
#include "BarcodePreviewView.h"
#include "ConsoleLog.h"
#include "DismissAndPresent.h"
#include "KuvButton.h"
#include "KuvConstants.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "MediaPicker.h"
#include "SystemSound.h"
#include "UiAppearance.h"
#include "VideoFrameSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

using Text = KuvConstants::PaymentCardScanScreen::Text;
using Metrics = KuvConstants::PaymentCardScanScreen::Metrics;

BarcodeScanViewController::BarcodeScanViewController(QWidget *parent)
    : ViewController(parent), m_scanButton(new KuvButton(QStringLiteral("Close"), QRect(), this)),
      m_metadataOutput(new BarcodeFrameReader(this))
{
    setObjectName(QStringLiteral("barcodeScan"));
    // It shows no title; a screen reader still says what it is.
    setAccessibleName(localizedString(QStringLiteral("Scan Barcode")));
    setModalPresentationStyle(PresentationStyle::FullScreen);
    m_scanButton->setObjectName(QStringLiteral("barcodeCloseButton"));
}

BarcodeScanViewController::~BarcodeScanViewController()
{
    // Covers the case where the screen is destroyed without viewWillDisappear(true) having stopped
    // the camera.
    if (m_captureSession)
        m_captureSession->stopRunning();
}

void BarcodeScanViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    // Read as what it does, as it reads on screen: it closes the scanner.
    m_scanButton->setAccessibleName(m_scanButton->text());
    m_scanButton->show();
    // May give no source; setupCaptureSession treats that like a missing camera.
    m_captureSession = VideoFrameSource::make();
    connect(m_metadataOutput, &BarcodeFrameReader::codeRead, this,
            [this](const QString &code) { captureOutput({code}); });
}

QWidget *BarcodeScanViewController::initialFocusWidget()
{
    return m_scanButton;
}

void BarcodeScanViewController::viewWillAppear(bool)
{
    // Runs on every appearance; the guard in setupCaptureSession stops a second appearance from
    // building a second preview.
    checkCameraPermission();
}

void BarcodeScanViewController::viewWillDisappear(bool removingFromParent)
{
    // When the screen is only covered rather than removed, the camera keeps running.
    if (removingFromParent && m_captureSession)
        m_captureSession->stopRunning();
}

void BarcodeScanViewController::checkCameraPermission()
{
    MediaPicker &picker = MediaPicker::shared();
    switch (picker.cameraAuthorizationStatus()) {
    case MediaPicker::AuthorizationStatus::Authorized:
        setupCaptureSession();
        return;
    case MediaPicker::AuthorizationStatus::NotDetermined: {
        // Guarded pointer: if the screen is deleted before the answer arrives, the callback does
        // nothing.
        QPointer<BarcodeScanViewController> self = this;
        // The answer may come on any thread: both outcomes go on through
        // the main thread.
        picker.requestCameraAccess([self](bool granted) {
            // Posted to the application object, so the call still runs after this screen is gone;
            // the pointer check then drops it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, granted] {
                    if (!self)
                        return;
                    if (granted)
                        self->setupCaptureSession();
                    else
                        self->handleDismiss();
                },
                Qt::QueuedConnection);
        });
        return;
    }
    case MediaPicker::AuthorizationStatus::Restricted:
    case MediaPicker::AuthorizationStatus::Denied:
        handleDismiss();
        return;
    }
}

void BarcodeScanViewController::handleDismiss()
{
    QPointer<BarcodeScanViewController> self = this;
    // The alert is built inside the scheduled callback, which checks the pointer first, so nothing
    // is presented on a deleted screen.
    MainScheduler::after(0, this, [self] {
        if (!self)
            return;
        auto *alert = new AlertController(Text::cameraPermissionTitle(), Text::barcodeCameraPermission());
        alert->setObjectName(QStringLiteral("cameraPermissionAlert"));
        alert->addAction(Text::settings(), AlertAction::Style::Default,
                         [] { MediaPicker::shared().openAppSettings(); });
        // Cancel has no handler: the alert closes and the white screen stays.
        alert->addAction(Text::cancel(), AlertAction::Style::Cancel);
        self->present(alert);
    });
}

void BarcodeScanViewController::setupCaptureSession()
{
    // Once per screen, and only with a camera.
    if (m_cameraLayer || m_noCameraLabel)
        return;
    // A missing source and a source without a camera are handled the same way.
    if (!m_captureSession || !m_captureSession->hasCamera()) {
        showNoCamera();
        return;
    }
    // Failures are only logged; the screen is left as it is.
    connect(m_captureSession.get(), &VideoFrameSource::failed, this, [](const QString &reason) {
        ConsoleLog::print(QStringLiteral("Failed to set input device with error: %1").arg(reason));
    });
    m_cameraLayer = new BarcodePreviewView(this);
    // The preview shows every frame, while the reader drops frames that arrive during a decode.
    connect(m_captureSession.get(), &VideoFrameSource::frameArrived, this, [this](const QVideoFrame &frame) {
        m_cameraLayer->setFrame(frame);
        m_metadataOutput->offer(frame);
    });
    m_cameraLayer->show();
    // The hint is shown only with a camera; the no-camera path never creates it.
    hintLabel()->show();
    // Laid out before cropFrame is read; otherwise the frame would be centred in the preview's
    // default size.
    viewDidLayoutSubviews();
    m_cropFrame = m_cameraLayer->cropFrame();
    // Started last, once frames have somewhere to go.
    m_captureSession->startRunning();
}

void BarcodeScanViewController::showNoCamera()
{
    // Without a word the white screen looks broken.
    m_noCameraLabel = new QLabel(noCameraText(), this);
    m_noCameraLabel->setObjectName(QStringLiteral("barcodeNoCamera"));
    m_noCameraLabel->setAccessibleName(noCameraText());
    m_noCameraLabel->setAlignment(Qt::AlignCenter);
    m_noCameraLabel->setWordWrap(true);
    QFont body;
    body.setPixelSize(17); // the body text style, as the hint
    m_noCameraLabel->setFont(body);
    QPalette look = m_noCameraLabel->palette();
    look.setColor(QPalette::WindowText, KuvConstants::SystemColor::black().value_or(QColor(Qt::black)));
    m_noCameraLabel->setPalette(look);
    m_noCameraLabel->show();
    // The label takes the picture's place at once, even when no layout pass follows.
    viewDidLayoutSubviews();
}

QLabel *BarcodeScanViewController::hintLabel()
{
    if (!m_hintLabel) {
        // Made hidden; only setupCaptureSession shows it.
        m_hintLabel = new QLabel(Text::positionBarcode(), this);
        m_hintLabel->setObjectName(QStringLiteral("barcodeHint"));
        m_hintLabel->setAccessibleName(Text::positionBarcode());
        m_hintLabel->setAlignment(Qt::AlignCenter);
        m_hintLabel->setWordWrap(true);
        QFont body;
        body.setPixelSize(17); // the body text style
        m_hintLabel->setFont(body);
        QPalette look = m_hintLabel->palette();
        look.setColor(QPalette::WindowText, KuvConstants::SystemColor::black().value_or(QColor(Qt::black)));
        m_hintLabel->setPalette(look);
        m_hintLabel->hide();
    }
    return m_hintLabel;
}

void BarcodeScanViewController::viewDidLayoutSubviews()
{
    const int w = width();
    const int h = height();
    const int buttonWidth = static_cast<int>(w * Metrics::widthRatio());
    const int buttonHeight = static_cast<int>(Metrics::buttonSize());
    // With h = 800, a button height of 50 and closeTrailing of -30, buttonTop = 800 - 30 - 50 =
    // 720.
    const int buttonTop = h + static_cast<int>(Metrics::closeTrailing()) - buttonHeight;
    m_scanButton->setGeometry((w - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    // The height is truncated: h = 800 gives 800 / 2.2 = 363.6, so 363.
    const QRect picture(static_cast<int>(Metrics::zero()), static_cast<int>(Metrics::frameTop()), w,
                        static_cast<int>(h / 2.2));
    if (m_cameraLayer) {
        m_cameraLayer->setGeometry(picture);
        // Refreshed on every layout, because the crop frame depends on the preview's size.
        m_cropFrame = m_cameraLayer->cropFrame();
    }
    if (m_noCameraLabel) {
        // Where the camera picture would be, clear of the sides.
        const int inset = (w - static_cast<int>(w * Metrics::frameWidthRatio())) / 2;
        m_noCameraLabel->setGeometry(picture.adjusted(inset, 0, -inset, 0));
    }
    if (m_hintLabel) {
        const int hintWidth = static_cast<int>(w * Metrics::frameWidthRatio());
        const int hintHeight = static_cast<int>(Metrics::frameButtonSize());
        // The hint is placed relative to the button's top, so it moves with the button.
        const int hintBottom = buttonTop + static_cast<int>(Metrics::frameTrailing());
        m_hintLabel->setGeometry((w - hintWidth) / 2, hintBottom - hintHeight, hintWidth, hintHeight);
    }
}

void BarcodeScanViewController::captureOutput(const QStringList &codes)
{
    // The reader is stopped first so no second code is reported, then the camera so no more frames
    // arrive.
    m_metadataOutput->stop();
    if (m_captureSession)
        m_captureSession->stopRunning();
    // An empty list closes the screen without a sheet; the reader's path always passes one code.
    if (codes.isEmpty()) {
        dismiss();
        return;
    }
    SystemSound::shared().playCodeRead();
    showRecognizedBarcode(codes.first());
}

void BarcodeScanViewController::showRecognizedBarcode(const QString &code)
{
    auto *sheet = new AlertController(recognizedBarcodeTitle(), code, AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("recognizedBarcodeSheet"));
    // The code is handed over after the screen has gone: the handler is
    // copied now, while the screen is still there.
    const std::function<void(const std::optional<QString> &)> confirm = confirmHanler;
    sheet->addAction(QStringLiteral("OK"), AlertAction::Style::Default, [confirm, code] {
        if (confirm)
            confirm(code);
    });
    // Retry has no handler: the sheet closes and the code is dropped, and the scanner is not
    // reopened here.
    sheet->addAction(QStringLiteral("Retry"));
    dismissAndPresent(this, sheet);
}

void BarcodeScanViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through click(), so it runs whatever is connected to the button.
        m_scanButton->click();
        return;
    }
    ViewController::keyPressEvent(event);
}
