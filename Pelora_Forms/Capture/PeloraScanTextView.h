#pragma once

#include "FreeTextScanViewController.h"
#include "PeloraScanningTextView.h"
#include "ScreenHandle.h"

// The control of a "Scan Text" row: free text, typed or read from the pages
// of a document. "Scan Text" on its Done bar opens the row's text scanning
// screen, one for the life of the row; a confirmed scan replaces the whole
// text and is stored.
class PeloraScanTextView : public PeloraScanningTextView {
    Q_OBJECT
public:
    explicit PeloraScanTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);
    ~PeloraScanTextView() override;

    static QString scanTitle() { return QStringLiteral("Scan Text"); }

    // Made on first use, then kept.
    FreeTextScanViewController *freeTextScanViewController();

    void scanActionTapped() override;

private:
    ScreenHandle<FreeTextScanViewController> m_freeTextScanViewController;
};
