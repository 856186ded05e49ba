#pragma once

#include "PeloraScanningTextView.h"

// The control of a "Scan Barcode" row: free text, typed or read from a
// barcode. "Scan Barcode" on its Done bar opens a new barcode scanner each
// time; a confirmed code replaces the whole text and is stored; "Close" and
// "Retry" leave the row as it was.
class PeloraBarcodeScanTextView : public PeloraScanningTextView {
    Q_OBJECT
public:
    explicit PeloraBarcodeScanTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                       QWidget *parent = nullptr);

    static QString scanTitle() { return QStringLiteral("Scan Barcode"); }

    void scanActionTapped() override;
};
