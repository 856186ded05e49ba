#pragma once

#include "AdsHandler.h"
#include "CoordinateableView.h"
#include "PDFGenerationTask.h"
#include "PDFModel.h"
#include "PDFResult.h"
#include "PeloraForm.h"
#include "SignViewViewCoordinatorDelegate.h"
#include "ViewController.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The last screen of filling a form, titled "Signature": a one-row form to
// draw a signature on, a stamp picker and a preview in the bar, and
// "Generate PDF", which makes Documents/PDF/<template>/<formId>.pdf from the
// form's rows with the stored logo, letterhead, chosen stamp, drawn
// signature, search text and watermark, then shows it in the document
// preview.
//
// A PDF of the same name already in the folder is replaced only after the
// person says so ("Replace the PDF?": "Replace" / "Cancel", which writes
// nothing). Everything a PDF is made from is taken on the main thread at the tap;
// the document is made on a worker thread behind the busy overlay
// "Generating PDF...", during which both PDF actions are off. A failure
// shows "Error" with its reason and no preview; names that cannot become a
// file and folder name are refused before anything is written.
//
// Without rows (none, or an empty list) the bar holds no buttons and
// "Generate PDF" is disabled.
class SignViewController : public ViewController, public CoordinateableView<SignViewViewCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit SignViewController(QWidget *parent = nullptr);
    ~SignViewController() override;

    // Inputs, set by the forms tab before the screen is shown.
    // The form's name: the PDF's file name.
    const std::optional<QString> &formId() const { return m_formId; }
    void setFormId(const std::optional<QString> &formId) { m_formId = formId; }
    // The template's name (the `template` input; a keyword here): the PDF's folder.
    const std::optional<QString> &templateName() const { return m_templateName; }
    void setTemplateName(const std::optional<QString> &templateName) { m_templateName = templateName; }
    // The filled form's rows.
    const std::optional<QList<PDFModel>> &pdfModel() const { return m_pdfModel; }
    void setPdfModel(const std::optional<QList<PDFModel>> &rows) { m_pdfModel = rows; }

    // The signature form's rows: one signature row, not mandatory.
    const PeloraForm::Rows &viewModel() const { return m_viewModel; }
    // Made on first use from viewModel, without a second button.
    PeloraForm *form();

    // The stamp chosen from the stamp sheet; kept for every later PDF and
    // preview of this screen.
    const std::optional<QImage> &stampImage() const { return m_stampImage; }
    void setStampImage(const std::optional<QImage> &image) { m_stampImage = image; }

    // Made with the screen and kept; it requests and shows nothing.
    const AdsHandler &adsHandler() const { return m_adsHandler; }

    // A PDF or preview is being made.
    bool isGenerating() const { return m_task != nullptr; }

    void viewDidLoad() override;
    void viewWillDisappear(bool removingFromParent) override;

    void configureBarButtons();
    void configureForm();
    void layoutForm();

    // The stamp bar button: a sheet with one action per stored stamp.
    void addStamp();
    // The preview bar button: the throw-away preview document.
    void previewPDF();
    // Makes the first stored stamp of that name the chosen one.
    void selectStamp(const std::optional<QString> &stampName);
    // "Generate PDF", with the rows the signature form delivered.
    void generatePDF(const std::optional<QList<PDFModel>> &rows);

    static QString busyMessage() { return QStringLiteral("Generating PDF..."); }

private:
    bool hasRows() const;
    void start(PDFGenerationTask::Job job, const PDFGenerationInputs &inputs,
               std::function<void(const PDFResult &, const PDFGenerationInputs &)> finish);
    void finishGeneration(const PDFResult &result);
    void presentPreview(const PDFResult &result, const PDFGenerationInputs &inputs);
    void showError(const QString &reason);
    void updateControls();
    void hideBusyOverlay();

    AdsHandler m_adsHandler;
    std::optional<QString> m_formId;
    std::optional<QString> m_templateName;
    PeloraForm::Rows m_viewModel;
    PeloraForm *m_form = nullptr;
    std::optional<QImage> m_stampImage;
    std::optional<QList<PDFModel>> m_pdfModel;

    QFutureWatcher<PDFResult> *m_task = nullptr;
    QPointer<QWidget> m_overlayHost;
};
