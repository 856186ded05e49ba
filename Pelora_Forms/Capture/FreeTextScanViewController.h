#pragma once

#include "DocumentCameraViewControllerDelegate.h"
#include "RecognizedPage.h"
#include "SpinnerViewController.h"
#include "ViewController.h"

#include <QPointer>

#include <functional>
#include <optional>

// Turns the pages of a document scan into text. Its presenter (a row) shows
// it over the whole window and assigns true to isShowDocumentScan: the
// document camera opens; once the pages are saved they are read (all at
// once, off the main thread) under the spinner; the screen closes and the
// sheet "Recognized Text" shows the text: "Retry" drops it, "OK" hands it to
// confirmHanler. Lines are joined with "\n", pages with a blank line. A scan
// without text closes the screen and hands over nothing; one that could not
// be read at all (no language data) says why and hands over nothing. The
// screen has no look of its own and stores nothing; one screen serves every
// scan of its row, each scan starting with no text. Esc (or Back) while the
// pages are read gives the reading up: the screen closes, nothing is handed
// over, and what the reading still brings is dropped.
//
// A screen reader meets one dialog, "Scan Text": the camera comes up inside
// it, and the focus goes straight to the camera's first control.
class FreeTextScanViewController : public ViewController, public DocumentCameraViewControllerDelegate {
    Q_OBJECT
public:
    explicit FreeTextScanViewController(QWidget *parent = nullptr);

    // What a screen reader calls the scan, camera and reading alike.
    static QString screenTitle() { return QStringLiteral("Scan Text"); }
    static QString recognizedTextTitle() { return QStringLiteral("Recognized Text"); }
    static QString failureTitle() { return QStringLiteral("Text not recognized"); }

    // The overlay shown while pages are read, or null.
    SpinnerViewController *spinner() const { return m_spinner; }
    // The text of the current scan.
    const QString &observedString() const { return m_observedString; }

    bool isShowDocumentScan() const { return m_isShowDocumentScan; }
    // Every assignment of true opens the document camera; false does nothing.
    void setIsShowDocumentScan(bool show);

    // Set by the presenter; called with the text when the person confirms it.
    std::function<void(const std::optional<QString> &text)> confirmHanler;

    virtual void presentDocumentCamera();
    virtual void addSpinner();
    // Starts a new scan: results of an earlier one that are still on their
    // way are dropped when they come.
    virtual void makeTextRecognitionRequest();
    virtual void showRecognizedText(const QString &text);
    virtual void recognizeText(const QList<QImage> &pages);

    // Gives up the reading under way; false when nothing is being read.
    bool cancelByKeyboard() override;

    void documentCameraViewControllerDidFinishWith(DocumentCameraViewController *controller,
                                                   const DocumentCameraScan &scan) override;
    void documentCameraViewControllerDidCancel(DocumentCameraViewController *controller) override;

private:
    void handleRecognitionResults(const QList<RecognizedPage> &pages, int request);
    void removeSpinner();

    QPointer<SpinnerViewController> m_spinner;
    QString m_observedString;
    bool m_isShowDocumentScan = false;
    int m_request = 0;
};
