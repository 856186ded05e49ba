#pragma once

#include "ViewController.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BarcodeFrameReader;
class BarcodePreviewView;
class KuvButton;
class QLabel;
class VideoFrameSource;

// Reads one barcode with the default video camera. On white: the camera
// picture in the upper part with the green scanning frame (codes are read
// anywhere in the picture), the hint "Position barcode on the frame" and
// the "Close" button, whose action the presenter sets (Esc presses it). The
// first code read stops the camera, beeps, closes the screen and shows the
// sheet "Recognized Barcode": "OK" hands the code to confirmHanler, "Retry"
// drops it. Camera access refused: the permission alert over the white
// screen. Without a camera, "No camera was found." where the camera
// picture would be, and "Close". One screen per scan.
class BarcodeScanViewController : public ViewController {
    Q_OBJECT
public:
    explicit BarcodeScanViewController(QWidget *parent = nullptr);
    ~BarcodeScanViewController() override;

    static QString recognizedBarcodeTitle() { return QStringLiteral("Recognized Barcode"); }
    static QString noCameraText() { return QStringLiteral("No camera was found."); }

    // The camera picture, once the camera is set up.
    BarcodePreviewView *cameraLayer() const { return m_cameraLayer; }
    // The camera's frames, made when the view loads.
    VideoFrameSource *captureSession() const { return m_captureSession.get(); }
    KuvButton *scanButton() const { return m_scanButton; }
    // Made on first use.
    QLabel *hintLabel();
    // Says that there is no camera; made when none is found.
    QLabel *noCameraLabel() const { return m_noCameraLabel; }
    // The scanning frame in the camera picture, once drawn.
    std::optional<QRect> cropFrame() const { return m_cropFrame; }
    // Decodes the frames off the main thread.
    BarcodeFrameReader *metadataOutput() const { return m_metadataOutput; }

    // Set by the presenter; called with the code when the person confirms it.
    std::function<void(const std::optional<QString> &code)> confirmHanler;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;
    void viewDidLayoutSubviews() override;
    QWidget *initialFocusWidget() override;

    // The permission alert.
    void handleDismiss();
    // Codes were recognised: the first one is used.
    void captureOutput(const QStringList &codes);
    void showRecognizedBarcode(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void checkCameraPermission();
    void setupCaptureSession();
    void showNoCamera();

    BarcodePreviewView *m_cameraLayer = nullptr;
    std::unique_ptr<VideoFrameSource> m_captureSession;
    KuvButton *m_scanButton;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_noCameraLabel = nullptr;
    std::optional<QRect> m_cropFrame;
    BarcodeFrameReader *m_metadataOutput;
};
