#include "PDFViewController.h"

#include "AppPaths.h"
#include "DocumentPresenter.h"
#include "MainScheduler.h"

#include <QPointer>

PDFViewController::PDFViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PDFViewController"));
}

QString PDFViewController::generatedPDFPath()
{
    return AppPaths::documents() + QStringLiteral("/Generated PDF.pdf");
}

void PDFViewController::viewDidLoad()
{
    // Presenting from a screen that is still being loaded would place the
    // preview before the screen itself is shown: one turn later.
    QPointer<PDFViewController> self = this;
    MainScheduler::after(0.0, this, [self] {
        if (self)
            DocumentPresenter::shared().presentDocument(self, generatedPDFPath());
    });
}
