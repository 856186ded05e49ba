#pragma once

#include "ViewController.h"

#include <QString>

// Opens "Generated PDF.pdf" of the Documents folder in the document preview
// once its view has loaded, presented from itself; closing the preview comes
// back to this screen. Whether the file exists is left to the preview.
class PDFViewController : public ViewController {
    Q_OBJECT
public:
    explicit PDFViewController(QWidget *parent = nullptr);

    static QString generatedPDFPath();

    void viewDidLoad() override;
};
