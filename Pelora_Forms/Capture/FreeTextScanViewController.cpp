#include "FreeTextScanViewController.h"

#include "AlertController.h"
#include "ConsoleLog.h"
#include "DismissAndPresent.h"
#include "DocumentCameraViewController.h"
#include "SpinnerViewController.h"
#include "TextRecognizer.h"

#include <QAccessible>

FreeTextScanViewController::FreeTextScanViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("freeTextScan"));
    setTitle(screenTitle());
    // The form stays in sight under the camera's comings and goings and the
    // spinner's dimming.
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    // The camera comes up inside this screen, not as a second dialog beside it.
    setDefinesPresentationContext(true);
}

void FreeTextScanViewController::setIsShowDocumentScan(bool show)
{
    m_isShowDocumentScan = show;
    if (show)
        presentDocumentCamera();
}

void FreeTextScanViewController::makeTextRecognitionRequest()
{
    ++m_request;
}

void FreeTextScanViewController::presentDocumentCamera()
{
    makeTextRecognitionRequest();
    m_observedString.clear();
    // Only from the screen on show: its presenter found no window to show it in.
    if (!isPresented())
        return;
    auto *camera = new DocumentCameraViewController;
    // Over all of this screen (which covers the window), read as a part of
    // this dialog: the camera's controls are what the focus goes to.
    camera->setModalPresentationStyle(PresentationStyle::CurrentContext);
    camera->setProperty("accessibleRole", static_cast<int>(QAccessible::Client));
    camera->setAccessibleName(screenTitle());
    camera->setDelegate(this);
    present(camera);
}

void FreeTextScanViewController::documentCameraViewControllerDidFinishWith(DocumentCameraViewController *controller,
                                                                           const DocumentCameraScan &scan)
{
    QList<QImage> pages;
    for (int i = 0; i < scan.pageCount(); ++i)
        pages.append(scan.imageOfPage(i));
    QPointer<FreeTextScanViewController> self = this;
    controller->dismiss([self, pages] {
        if (!self)
            return;
        self->addSpinner();
        self->recognizeText(pages);
    });
}

void FreeTextScanViewController::documentCameraViewControllerDidCancel(DocumentCameraViewController *controller)
{
    QPointer<FreeTextScanViewController> self = this;
    controller->dismiss([self] {
        if (self)
            self->dismiss();
    });
}

bool FreeTextScanViewController::cancelByKeyboard()
{
    if (!m_spinner)
        return ViewController::cancelByKeyboard();
    // Its results, when they come, belong to no scan any more.
    makeTextRecognitionRequest();
    m_observedString.clear();
    removeSpinner();
    dismiss();
    return true;
}

void FreeTextScanViewController::addSpinner()
{
    removeSpinner();
    auto *spinner = new SpinnerViewController;
    m_spinner = spinner;
    addChildViewController(spinner);
    pinToContent(spinner, QMargins());
    spinner->show();
    spinner->raise();
}

void FreeTextScanViewController::removeSpinner()
{
    SpinnerViewController *spinner = m_spinner;
    m_spinner = nullptr;
    if (!spinner)
        return;
    unpin(spinner);
    spinner->removeFromParentViewController();
    spinner->hide();
    spinner->deleteLater();
}

void FreeTextScanViewController::recognizeText(const QList<QImage> &pages)
{
    const int request = m_request;
    QPointer<FreeTextScanViewController> self = this;
    TextRecognizer::shared().recognize(pages, this, [self, request](const QList<RecognizedPage> &results) {
        if (self)
            self->handleRecognitionResults(results, request);
    });
}

void FreeTextScanViewController::handleRecognitionResults(const QList<RecognizedPage> &pages, int request)
{
    // A later scan has begun since: this one's text is not wanted.
    if (request != m_request)
        return;
    removeSpinner();
    QString failure;
    int lines = 0;
    int pagesWithText = 0;
    for (const RecognizedPage &page : pages) {
        if (page.failed()) {
            failure = page.failure;
            break;
        }
        if (page.lines.isEmpty())
            continue;
        // Lines one below the other; a blank line between pages.
        if (!m_observedString.isEmpty())
            m_observedString += QStringLiteral("\n\n");
        m_observedString += page.lines.join(QLatin1Char('\n'));
        lines += static_cast<int>(page.lines.size());
        ++pagesWithText;
    }
    if (!failure.isEmpty()) {
        ConsoleLog::print(QStringLiteral("Text recognition failed: %1").arg(failure));
        m_observedString.clear();
        auto *alert = new AlertController(failureTitle(), failure);
        alert->addAction(QStringLiteral("OK"));
        dismissAndPresent(this, alert);
        return;
    }
    // Counts only: the text is the person's document.
    ConsoleLog::print(
        QStringLiteral("Scanned %1 lines on %2 of %3 pages").arg(lines).arg(pagesWithText).arg(pages.size()));
    if (m_observedString.isEmpty()) {
        dismiss();
        return;
    }
    showRecognizedText(m_observedString);
}

void FreeTextScanViewController::showRecognizedText(const QString &text)
{
    auto *sheet = new AlertController(recognizedTextTitle(), text, AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("recognizedTextSheet"));
    sheet->addAction(QStringLiteral("Retry"));
    QPointer<FreeTextScanViewController> self = this;
    sheet->addAction(QStringLiteral("OK"), AlertAction::Style::Default, [self, text] {
        if (self && self->confirmHanler)
            self->confirmHanler(text);
    });
    dismissAndPresent(this, sheet);
}
