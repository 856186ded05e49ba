/*
 * Drives the signature screen: a one-row signature form, two bar buttons and "Generate PDF", which
 * turn the rows set by the forms tab into a PDF. Both generatePDF and previewPDF check the names,
 * take a snapshot of the inputs and go through start. start runs a PDFGenerationTask under a
 * QFutureWatcher behind the busy overlay. When the task finishes it hides the overlay, turns the
 * controls back on and calls the continuation it was given. m_task is the shared state: while it
 * is non-null a job runs, every action checks isGenerating first, and updateControls rebuilds the
 * buttons whenever it changes.
 */
#include "SignViewController.h"

#include "AlertController.h"
#include "BusyOverlay.h"
#include "Color.h"
#include "DocumentPresenter.h"
#include "DocumentsHandler.h"
#include "ImageAssets.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "PDFGenerationJob.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraPDFViewController.h"
#include "StampSheet.h"
#include "TabBarController.h"
#include "UiAppearance.h"

#include <QFileInfo>

namespace {

// Builds one bar item with its icon tinted in the app's blue at 24×24 and the given action moved
// into it.
BarButtonItem barButton(const QString &image, const QString &objectName, const QString &label, bool enabled,
                        std::function<void()> action)
{
    BarButtonItem item;
    item.accessibilityLabel = label;
    item.icon = ImageAssets::tintedIcon(image, appBlueColor(), QSize(24, 24));
    item.objectName = objectName;
    item.enabled = enabled;
    item.action = std::move(action);
    return item;
}

} // namespace

SignViewController::SignViewController(QWidget *parent)
    : ViewController(parent), m_viewModel{std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Signature)}
{
    setObjectName(QStringLiteral("SignViewController"));
}

SignViewController::~SignViewController()
{
    // A PDF still being made finishes unseen; the overlay must not outlive us.
    hideBusyOverlay();
}

// Made on the first call and parented to this screen, so configureForm, layoutForm and
// updateControls all work on the same form, and it is deleted with the screen.
PeloraForm *SignViewController::form()
{
    if (!m_form)
        m_form = new PeloraForm(m_viewModel, false, this);
    return m_form;
}

bool SignViewController::hasRows() const
{
    // False both when no rows were set (nullopt) and when the list that was set is empty.
    return m_pdfModel && !m_pdfModel->isEmpty();
}

void SignViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    setTitle(localizedString(QStringLiteral("Signature")));
    configureBarButtons();
    configureForm();
    layoutForm();
}

void SignViewController::configureBarButtons()
{
    // Without rows no items are set at all; updateControls relies on this, since it rebuilds the
    // bar only when rightItems is non-empty.
    if (!hasRows())
        return;
    // The actions hold a QPointer, so a tap that arrives after the screen is deleted does nothing.
    QPointer<SignViewController> self = this;
    // Both buttons share one enabled state; rebuilding the items is how they are turned off when a
    // job starts and on again when it ends.
    const bool enabled = !isGenerating();
    navigationItem().rightItems = {
        barButton(QStringLiteral("preview"), QStringLiteral("previewButton"), localizedString(QStringLiteral("Preview")), enabled,
                  [self] {
                      if (self)
                          self->previewPDF();
                  }),
        barButton(QStringLiteral("stamp"), QStringLiteral("stampButton"), localizedString(QStringLiteral("Stamp")), enabled,
                  [self] {
                      if (self)
                          self->addStamp();
                  }),
    };
    navigationItemChanged();
}

void SignViewController::configureForm()
{
    PeloraForm *signatureForm = form();
    signatureForm->setSubmitButtonTitle(localizedString(QStringLiteral("Generate PDF")));
    // This is only the state at setup; updateControls keeps the button in step with later jobs.
    signatureForm->submitButton()->setEnabled(hasRows() && !isGenerating());
    QPointer<SignViewController> self = this;
    signatureForm->submitAction = [self](const std::optional<QList<PDFModel>> &rows) {
        if (self)
            self->generatePDF(rows);
    };
}

void SignViewController::layoutForm()
{
    form()->parentViewController = navigationController();
    pinToContent(form(), QMargins());
    form()->show();
}

void SignViewController::viewWillDisappear(bool removingFromParent)
{
    // The navigation bar is shown again on every disappearance, including when another screen is
    // pushed on top; the delegate is told to close only when the screen leaves its parent.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    if (!removingFromParent)
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}

void SignViewController::generatePDF(const std::optional<QList<PDFModel>> &rows)
{
    // Drops a second tap while a job runs, and any tap on a screen without rows.
    if (isGenerating() || !hasRows())
        return;
    // Once this reports no problem, both names are dereferenced below.
    if (const std::optional<QString> problem = PDFGenerationJob::namesProblem(m_formId, m_templateName)) {
        showError(*problem);
        return;
    }
    // The form delivers the signature row only when something was drawn.
    const std::optional<QImage> signature = rows && !rows->isEmpty() ? rows->first().image : std::nullopt;
    const PDFGenerationInputs inputs =
        PDFGenerationJob::snapshot(*m_pdfModel, *m_formId, *m_templateName, signature, m_stampImage);
    // make holds its own copy of inputs, so a Replace tap that comes later still makes the PDF
    // from what was there at the first tap.
    const auto make = [this, inputs] {
        start(&PDFGenerationJob::makeFinalPDF, inputs,
              [this](const PDFResult &result, const PDFGenerationInputs &) { finishGeneration(result); });
    };
    // A PDF of that name may be locked, marked up or stamped, or another
    // form's of the same name: it is replaced only when the person says so.
    const QString fileName = *m_formId + QStringLiteral(".pdf");
    const std::optional<QString> path = DocumentsHandler::filePath(fileName, *m_templateName);
    // With no path for the name, or no file at that path, the PDF is made at once without asking.
    if (!path || !QFileInfo::exists(*path)) {
        make();
        return;
    }
    auto *ask = new AlertController(
        localizedString(QStringLiteral("Replace the PDF?")),
        localizedString(QStringLiteral("“%1” is already in the folder “%2”. Replacing it loses its markup, stamps "
                                       "and password."))
            .arg(fileName, *m_templateName));
    ask->setObjectName(QStringLiteral("replacePDFAlert"));
    // Cancel has no action, so it writes nothing.
    ask->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    QPointer<SignViewController> self = this;
    ask->addAction(localizedString(QStringLiteral("Replace")), AlertAction::Style::Destructive, [self, make] {
        // Checks again because the alert may be answered after the screen is gone or while another
        // job is already running.
        if (self && !self->isGenerating())
            make();
    });
    present(ask);
}

void SignViewController::previewPDF()
{
    // Unlike generatePDF, this also returns quietly when m_formId is absent, before namesProblem
    // can show an error.
    if (isGenerating() || !m_formId || !hasRows())
        return;
    if (const std::optional<QString> problem = PDFGenerationJob::namesProblem(m_formId, m_templateName)) {
        showError(*problem);
        return;
    }
    // The preview is made without the drawn signature; only the chosen stamp goes in.
    const PDFGenerationInputs inputs =
        PDFGenerationJob::snapshot(*m_pdfModel, *m_formId, *m_templateName, std::nullopt, m_stampImage);
    start(&PDFGenerationJob::makePreviewPDF, inputs,
          [this](const PDFResult &result, const PDFGenerationInputs &made) { presentPreview(result, made); });
}

void SignViewController::start(PDFGenerationTask::Job job, const PDFGenerationInputs &inputs,
                               std::function<void(const PDFResult &, const PDFGenerationInputs &)> finish)
{
    // The window is kept so the overlay is hidden on the same window it was shown on; the QPointer
    // becomes null if that window is destroyed.
    m_overlayHost = window();
    BusyOverlay::show(m_overlayHost, busyMessage());
    // Deleted with this screen: a result that comes back after it is gone
    // reaches no one.
    m_task = new QFutureWatcher<PDFResult>(this);
    QFutureWatcher<PDFResult> *task = m_task;
    // The watcher is captured by value because m_task is cleared inside the handler.
    connect(task, &QFutureWatcherBase::finished, this, [this, task, inputs, finish = std::move(finish)] {
        // A future that finished without any result becomes a failure with a fixed reason, instead
        // of a read of a result that does not exist.
        const PDFResult result = task->future().resultCount() > 0
                                     ? task->result()
                                     : PDFResult::failure(QStringLiteral("The PDF could not be made."));
        // deleteLater, because the watcher is still emitting finished at this point.
        task->deleteLater();
        // m_task is cleared before updateControls and finish run, so isGenerating is already false
        // when the buttons come back and when the continuation shows an alert or the preview.
        m_task = nullptr;
        hideBusyOverlay();
        updateControls();
        finish(result, inputs);
    });
    // Called before setFuture so the buttons are already off when the job begins.
    updateControls();
    task->setFuture(PDFGenerationTask::start(job, inputs));
}

void SignViewController::finishGeneration(const PDFResult &result)
{
    if (result.isFailed()) {
        showError(result.reason());
        return;
    }
    // If it cannot be presented, the file is still on disk and the error names its path.
    if (!DocumentPresenter::shared().presentDocument(this, result.path()))
        showError(QStringLiteral("The PDF was saved as %1 but cannot be shown.").arg(result.path()));
}

void SignViewController::presentPreview(const PDFResult &result, const PDFGenerationInputs &inputs)
{
    if (result.isFailed()) {
        showError(result.reason());
        return;
    }
    auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(result.path()), inputs.formId, inputs.templateName);
    viewer->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    // The viewer deletes the file once it has read it, so it is always
    // shown: from the tab bar when there is one, else from this screen.
    ViewController *presenter = tabBarController();
    (presenter ? presenter : this)->present(viewer);
}

void SignViewController::showError(const QString &reason)
{
    auto *alert = new AlertController(QStringLiteral("Error"), reason);
    alert->addAction(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel);
    present(alert);
}

void SignViewController::addStamp()
{
    if (isGenerating())
        return;
    // The sheet's choice goes straight to selectStamp.
    StampSheet::present(this, [this](const std::optional<QString> &name) { selectStamp(name); });
}

void SignViewController::selectStamp(const std::optional<QString> &stampName)
{
    // No result (for example, no stored stamp of that name) keeps the current stamp; a null image
    // clears it.
    const std::optional<QImage> decoded = StampSheet::image(stampName);
    if (!decoded)
        return;
    m_stampImage = decoded->isNull() ? std::nullopt : decoded;
}

void SignViewController::updateControls()
{
    if (m_form)
        m_form->submitButton()->setEnabled(hasRows() && !isGenerating());
    // Rebuilt only when the bar already has items, that is, only when the screen has rows.
    if (!navigationItem().rightItems.isEmpty())
        configureBarButtons();
}

void SignViewController::hideBusyOverlay()
{
    if (m_overlayHost)
        BusyOverlay::hide(m_overlayHost);
    // Cleared afterwards, so a later call, such as the destructor's after a job has finished, does
    // nothing.
    m_overlayHost = nullptr;
}
