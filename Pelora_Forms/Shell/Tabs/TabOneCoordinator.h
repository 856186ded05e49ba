#pragma once

#include "MainCoordinateClient.h"
#include "PDFModel.h"
#include "PeloraDashboardCoordinatorDelegate.h"
#include "PeloraFomViewCoordinatorDelegate.h"
#include "PeloraFormListCoordinatorDelegate.h"
#include "PeloraPDFViewCoordinatorDelegate.h"
#include "SelectTemplateViewCoordinatorDelegate.h"
#include "SignViewViewCoordinatorDelegate.h"

#include <QList>
#include <QUrl>

// The coordinator of the forms tab: the forms dashboard is its root, and it
// opens every screen on the road of a filled form (the forms list, the
// template picker, the form screen, the PDF screens) when their reports
// ask for them. Inputs are set on a screen before it starts; each opened
// screen is held by a child coordinator of the tab until it closes.
class TabOneCoordinator : public MainCoordinateClient,
                          public PeloraDashboardCoordinatorDelegate,
                          public SelectTemplateViewCoordinatorDelegate,
                          public PeloraFormListCoordinatorDelegate,
                          public PeloraFomViewCoordinatorDelegate,
                          public SignViewViewCoordinatorDelegate,
                          public PeloraPDFViewCoordinatorDelegate {
public:
    void start() override;

    // Dashboard: the forms of a tile's template (none: of every template).
    void showFormList(const std::shared_ptr<CoordinatorClient> &coordinator,
                      const std::optional<QString> &templateName) override;

    // Template picker: it is taken down and let go before the new form is
    // pushed.
    void templateSelected(const std::shared_ptr<CoordinatorClient> &coordinator, const QString &templateName) override;
    // The template picker, the PDF screen or the preview viewer closing: the
    // child is taken down when it is presented, then let go. None, or a
    // child let go already, changes nothing.
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // Forms list.
    void newForm(const std::shared_ptr<CoordinatorClient> &coordinator,
                 const std::optional<QString> &templateName) override;
    void openForm(const QString &formId, const std::shared_ptr<CoordinatorClient> &coordinator) override;
    void selectTemplate(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // Form screen. "Export PDF": the PDF screen pushed with the form's
    // template, name and rows.
    void showPDF(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &formName,
                 const std::optional<QList<PDFModel>> &pdfModels, const std::optional<QString> &templateName) override;
    // Popped: only let go.
    void formScreenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) override;
    // Deleted: popped; it is let go when it reports its closing.
    void formDeleted(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // PDF screen: a PDF file shown in the preview viewer, presented.
    void showPDFFile(const std::shared_ptr<CoordinatorClient> &coordinator, const QUrl &url) override;

private:
    void showDashboard();
    // Pushes the form screen: a new form of templateName, or the saved form formId.
    void showForm(const std::optional<QString> &templateName, const std::optional<QString> &formId);
};
