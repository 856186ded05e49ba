/*
 * The Scan Text row's control. Its scan button makes one free-text scanning screen on first use,
 * presents it from the window's root controller, and routes the confirmed text back through
 * takeScannedText. The screen is held by a ScreenHandle and reused on later presses.
 */
#include "PeloraScanTextView.h"

#include "WindowRootViewController.h"

#include <QPointer>

PeloraScanTextView::PeloraScanTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraScanningTextView(std::move(inputTemplate), QStringLiteral("peloraScanTextView"), scanTitle(), parent)
{
}

PeloraScanTextView::~PeloraScanTextView() = default;

FreeTextScanViewController *PeloraScanTextView::freeTextScanViewController()
{
    // Created only on the first call. Later calls return the same screen, so every press of the
    // scan button reuses it.
    if (!m_freeTextScanViewController)
        m_freeTextScanViewController = ScreenHandle<FreeTextScanViewController>(new FreeTextScanViewController);
    return m_freeTextScanViewController.get();
}

void PeloraScanTextView::scanActionTapped()
{
    FreeTextScanViewController *scanner = freeTextScanViewController();
    // A scan under way goes on; a second press starts none.
    if (scanner->isPresented())
        return;
    // Without a root controller nothing is presented, though the document-scan flag and the
    // handler below are still set.
    if (ViewController *root = windowRootViewController(this))
        root->present(scanner);
    scanner->setIsShowDocumentScan(true);
    // The handler holds a guarded pointer, so a confirmation that arrives after the row is
    // destroyed is dropped instead of reaching the freed view.
    QPointer<PeloraScanTextView> self = this;
    scanner->confirmHanler = [self](const std::optional<QString> &text) {
        if (self)
            self->takeScannedText(text);
    };
}
