#pragma once

#include "CoordinatorClient.h"
#include "PDFModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the form screen asks of the forms tab. Each report passes back the
// screen's own coordinator.
class PeloraFomViewCoordinatorDelegate {
public:
    virtual ~PeloraFomViewCoordinatorDelegate() = default;

    // "Export PDF": the stored form's name, its filled rows in form order and
    // its template, for the PDF generation screen.
    virtual void showPDF(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &formName,
                         const std::optional<QList<PDFModel>> &pdfModels,
                         const std::optional<QString> &templateName) = 0;
    // The screen was popped.
    virtual void formScreenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    // The form on screen was deleted; the screen should go.
    virtual void formDeleted(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
