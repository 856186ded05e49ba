#pragma once

#include "PDFGenerationInputs.h"
#include "PDFResult.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The two documents the PDF screen makes, as plain functions of their inputs
// so they can run on a worker thread. Each makes its own creator, uses it and
// drops it; the outcome says where the file is or why there is none.
class PDFGenerationJob {
public:
    PDFGenerationJob() = delete;

    // Why these names cannot become the PDF's file and folder, in words for
    // the person; none when they can.
    static std::optional<QString> namesProblem(const std::optional<QString> &formId,
                                               const std::optional<QString> &templateName);

    // Reads the text size and the branding from the stores (the calling
    // thread's connection) and puts them beside the given values.
    // The names must have passed namesProblem.
    static PDFGenerationInputs snapshot(const QList<PDFModel> &rows, const QString &formId, const QString &templateName,
                                        const std::optional<QImage> &signature, const std::optional<QImage> &stamp);

    // The form's PDF: Documents/PDF/<template>/<formId>.pdf with logo,
    // letterhead, stamp and signature, then its search text and, when one is
    // set, the watermark. All of it is built in a private folder, proven
    // whole and renamed into place once: whenever it stops (a failed step, a
    // full disk, a kill), the PDF folder holds the old file or the new whole
    // one. The first failed step ends it.
    static PDFResult makeFinalPDF(const PDFGenerationInputs &inputs);

    // The throw-away preview Caches/Preview/Preview_<formId>.pdf, outside
    // the PDF folder: the text rows as a table, the stamp and logo laid over
    // its pages, one captioned page per picture row. Signature, letterhead
    // and watermark are not used. A failure removes the half-made file.
    static PDFResult makePreviewPDF(const PDFGenerationInputs &inputs);

    static QString previewTitle(const QString &formId);

    // The picture redrawn at the largest size that fits width x height,
    // keeping its aspect ratio, one pixel per point.
    static QImage scaledToFit(const QImage &image, qreal width, qreal height);
};
