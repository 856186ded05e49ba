#pragma once

#include "PDFFont.h"
#include "PDFModel.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// Everything one PDF is made from, taken on the main thread when the person
// asks for it: the rows, the names, the text size and the branding read from
// the stores. Plain values only (pictures are implicitly shared copies), so a
// worker thread may make the PDF from it while the screen and the stores
// change.
struct PDFGenerationInputs {
    QList<PDFModel> rows;
    QString formId;       // the file name, without ".pdf"
    QString templateName; // the folder under Documents/PDF
    PDFFont pdfFont;
    std::optional<QImage> logo;
    std::optional<QImage> signature;
    std::optional<QImage> stamp;
    std::optional<QString> companyText;
    std::optional<QString> watermark;
};
