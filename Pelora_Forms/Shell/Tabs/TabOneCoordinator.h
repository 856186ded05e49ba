#pragma once

#include "MainCoordinateClient.h"
#include "PDFModel.h"
#include "PeloraDashboardCoordinatorDelegate.h"
#include "PeloraPDFViewCoordinatorDelegate.h"
#include "SignViewViewCoordinatorDelegate.h"

#include <QList>

// The coordinator of the forms tab: the forms dashboard is its root.
class TabOneCoordinator : public MainCoordinateClient,
                          public PeloraDashboardCoordinatorDelegate,
                          public SignViewViewCoordinatorDelegate,
                          public PeloraPDFViewCoordinatorDelegate {
public:
    void start() override;

    void showFormList(const std::shared_ptr<CoordinatorClient> &coordinator,
                      const std::optional<QString> &templateName) override;

    // "Export PDF" of a filled form: the PDF screen pushed with the form's
    // template, name and rows.
    void showPDF(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &formName,
                 const std::optional<QList<PDFModel>> &pdfModels, const std::optional<QString> &templateName);

    // The PDF screen leaving its stack, or the preview viewer closing: the
    // child goes (a presented one is taken down first).
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    // A PDF file shown in the preview viewer, presented.
    void showPDFFile(const std::shared_ptr<CoordinatorClient> &coordinator, const QUrl &url) override;

    // The template whose forms the list shows for a tile's name: none (all
    // templates) for the "All Forms" title, whatever template bears it.
    static std::optional<QString> formListTemplateName(const std::optional<QString> &templateName);

private:
    void showDashboard();
};
