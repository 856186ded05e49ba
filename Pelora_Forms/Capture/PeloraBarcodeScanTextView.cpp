/*
 * Opens a BarcodeScanViewController from the window's root screen and passes each confirmed code
 * to takeScannedText. The scanner's scan button only dismisses it.
 */
#include "PeloraBarcodeScanTextView.h"

#include "BarcodeScanViewController.h"
#include "KuvButton.h"
#include "WindowRootViewController.h"

#include <QPointer>

PeloraBarcodeScanTextView::PeloraBarcodeScanTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                                     QWidget *parent)
    : PeloraScanningTextView(std::move(inputTemplate), QStringLiteral("peloraBarcodeScanTextView"), scanTitle(), parent)
{
}

void PeloraBarcodeScanTextView::scanActionTapped()
{
    auto *scanner = new BarcodeScanViewController;
    ViewController *root = windowRootViewController(this);
    // The scanner is made before the root is known, so it is deleted here when no screen can own
    // it.
    if (!root) {
        delete scanner;
        return;
    }
    root->present(scanner);
    QPointer<PeloraBarcodeScanTextView> self = this;
    // The scanner is held by its presentation while it is up.
    QPointer<BarcodeScanViewController> shown = scanner;
    // Both pointers are checked, since the field or the scanner may be gone before the button is
    // pressed.
    scanner->scanButton()->buttonPressedAction = [self, shown] {
        if (self && shown)
            shown->dismiss();
    };
    scanner->confirmHanler = [self](const std::optional<QString> &code) {
        if (self)
            self->takeScannedText(code);
    };
}
