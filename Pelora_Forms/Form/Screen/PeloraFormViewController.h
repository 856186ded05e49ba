#pragma once

#include "AdPlayable.h"
#include "Cancellable.h"
#include "CoordinateableView.h"
#include "CustomSheetViewController.h"
#include "DatabaseError.h"
#include "GoogleSheetsFormExport.h"
#include "PDFModel.h"
#include "PeloraFomViewCoordinatorDelegate.h"
#include "PeloraForm.h"
#include "PeloraFormViewInterface.h"
#include "PeloraFormViewModel.h"
#include "ScreenHandle.h"
#include "ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class AlertController;

// The screen on which one form is filled: a new form of a template, or a
// saved form opened again. It shows the rows its view model publishes in a
// PeloraForm and offers three ways out: "Export PDF" (store, then ask the tab
// for the PDF screen), "Save" (store, then leave) and the bar's export
// button (store and add the form as a row of the user's Google sheet,
// signing in first when needed). Both form buttons check the mandatory rows
// first; a store that fails is shown and nothing goes on from it.
//
// Inputs, set before the screen is shown: formId (a saved form) or
// setFormTemplate (a new form of that template), and the coordinator and
// its delegate.
class PeloraFormViewController : public ViewController,
                                 public AdPlayable,
                                 public CoordinateableView<PeloraFomViewCoordinatorDelegate>,
                                 public PeloraFormViewInterface {
    Q_OBJECT
public:
    using Rows = PeloraFormViewModel::Rows;

    explicit PeloraFormViewController(QWidget *parent = nullptr);
    ~PeloraFormViewController() override;

    std::optional<QString> formId() const { return m_formId; }
    void setFormId(const std::optional<QString> &formId) { m_formId = formId; }
    // The screen's template: given for a new form, learnt from a saved one.
    std::optional<QString> formTemplate() const override { return m_template; }
    void setFormTemplate(const std::optional<QString> &templateName) override { m_template = templateName; }

    // The rows on screen; empty until the view model has published some.
    const Rows &templates() const { return m_templates; }
    // Made in viewDidLoad.
    PeloraFormViewModel *viewModel() const { return m_viewModel.get(); }
    // The form on screen, none before the first rows.
    PeloraForm *form() const { return m_form; }
    CustomSheetViewController *customSheetViewController() const { return m_customSheetViewController.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // The bar's export button: the "Export Form" action sheet.
    void presentCloudActionSheet();
    // "Save to Google Sheets": store, then export; signed out, the sign-in
    // sheet first.
    void exportFormToSheets();
    // "Form Incomplete".
    void showMandatoryAlert();
    // The confirmed delete of the form on screen; no control of the screen
    // starts it.
    void deleteForm();

    // The bar icon: the "sheet" picture fitted into 60 x 400 points.
    static QImage exportButtonImage();

private:
    void setUpViewModel();
    void observeRows();
    void showRows(const Rows &rows);
    void buildForm();
    void configureForm();

    void saveAndClose();
    void exportPDF(const std::optional<QList<PDFModel>> &models);
    // Stores the rows on screen; false (the failure shown) when that failed.
    bool storeForm();
    void showSaveErrorAlert(const DatabaseError &error);
    void signInAndExport();
    void runSheetsExport();
    void showSheetsResultAlert(const GoogleSheetsExportResult &result);
    // An alert with one "OK", presented by the navigation controller.
    void presentAlert(AlertController *alert);

    std::optional<QString> m_formId;
    std::optional<QString> m_template;
    Rows m_templates;
    std::optional<Cancellable> m_cancellable;
    std::unique_ptr<PeloraFormViewModel> m_viewModel;
    QPointer<PeloraForm> m_form;
    ScreenHandle<CustomSheetViewController> m_customSheetViewController;
    // Where the busy overlay of a Google export is shown, while one runs.
    QPointer<QWidget> m_busyHost;
};
