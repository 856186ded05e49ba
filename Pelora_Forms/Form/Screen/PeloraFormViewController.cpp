/*
 * Screen that shows one stored form, building a new PeloraForm each time the view model publishes
 * rows. viewDidLoad sets up the export bar button and the layout, then creates the view model,
 * subscribes to its rows and reads them, which puts the form on screen at once. Saving, PDF export
 * and sheets export each store the rows first through storeForm, which shows an alert and stops on
 * a database error. The coordinator delegate hears PDF requests, closing and deletion. A sheets
 * export keeps a busy overlay up until its callback answers.
 */
#include "PeloraFormViewController.h"

#include "AlertController.h"
#include "BusyOverlay.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "CustomSheetViewController.h"
#include "GoogleSheetsHandler.h"
#include "ImageAssets.h"
#include "ImageScaling.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "RateApp.h"
#include "TabBarController.h"
#include "UiAppearance.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PeloraFormViewController::PeloraFormViewController(QWidget *parent)
    : ViewController(parent), m_customSheetViewController(new CustomSheetViewController)
{
    setObjectName(QStringLiteral("PeloraFormViewController"));
}

PeloraFormViewController::~PeloraFormViewController()
{
    // Cancelling ends the rows subscription, so the view model stops delivering to this screen.
    if (m_cancellable)
        m_cancellable->cancel();
    // An export still running ends without this screen; its overlay must
    // not stay on the tab.
    if (m_busyHost)
        BusyOverlay::hide(m_busyHost);
}

QImage PeloraFormViewController::exportButtonImage()
{
    const QImage sheet = ImageAssets::image(QStringLiteral("sheet"));
    if (sheet.isNull())
        return QImage();
    // Drawn in the bar's tint, as a template picture is.
    return ImageAssets::tinted(ImageScaling::scaledToFit(sheet, 60, 400), UiAppearance::tintColor());
}

void PeloraFormViewController::viewDidLoad()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, UiAppearance::backgroundColor());
    setPalette(palette);
    setAutoFillBackground(true);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);

    BarButtonItem exportButton;
    const QImage picture = exportButtonImage();
    if (!picture.isNull())
        exportButton.icon = QIcon(QPixmap::fromImage(picture));
    // This and the later callbacks hold a QPointer, so a press that comes after the screen is gone
    // does nothing.
    QPointer<PeloraFormViewController> self = this;
    exportButton.action = [self] {
        if (self)
            self->presentCloudActionSheet();
    };
    exportButton.objectName = QStringLiteral("exportFormButton");
    exportButton.accessibilityLabel = localizedString(QStringLiteral("Export Form"));
    navigationItem().rightItems = {exportButton};
    navigationItemChanged();

    setTitle(localizedString(QStringLiteral("Create Form")));

    // The layout must exist before setUpViewModel, because the read delivers rows at once and
    // buildForm adds the form to layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    setUpViewModel();
    loadInterstitial();
}

void PeloraFormViewController::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    // The run count goes up on each appearance of this screen, not once per launch.
    RateApp::incrementRunCount();
    RateApp::requestReviewIfNeeded();
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void PeloraFormViewController::viewWillDisappear(bool removingFromParent)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // Only a removal from the parent, such as a pop, reports the close; a screen pushed on top of
    // this one does not.
    if (!removingFromParent)
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->formScreenClosed(coordinator());
}

void PeloraFormViewController::setUpViewModel()
{
    m_viewModel = std::make_unique<PeloraFormViewModel>(this);
    // The sink and formId are set before read, because the first rows arrive during read and a
    // later sink would miss them.
    observeRows();
    m_viewModel->formId = m_formId;
    // Reads deliver at once: the form is on screen when this returns.
    m_viewModel->read();
}

void PeloraFormViewController::observeRows()
{
    QPointer<PeloraFormViewController> self = this;
    m_cancellable = m_viewModel->passSubject->sink([self](const std::optional<Rows> &rows) {
        // An empty optional is ignored, which leaves the current form on screen.
        if (self && rows)
            self->showRows(*rows);
    });
}

void PeloraFormViewController::showRows(const Rows &rows)
{
    // storeForm later saves m_templates, so it has to hold the rows the form is built from.
    m_templates = rows;
    if (m_form) {
        // The old form leaves the layout and is hidden at once. It is deleted with deleteLater
        // rather than delete, so a form still inside its own event handling is not destroyed under
        // it.
        layout()->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    buildForm();
    configureForm();
}

void PeloraFormViewController::buildForm()
{
    m_form = new PeloraForm(m_templates, true, this);
    m_form->parentViewController = this;
    layout()->addWidget(m_form);
    m_form->show();
}

void PeloraFormViewController::configureForm()
{
    // Without a template name, the form's default name is used as its title.
    m_form->titleLabel()->setText(m_template.value_or(Constants::Form::defaultName()));
    PeloraButton *submit = m_form->submitButton();
    submit->setIcon(ImageAssets::tintedIcon(QStringLiteral("pdf"), Qt::white));
    m_form->setSubmitButtonTitle(localizedString(QStringLiteral("Export PDF")));

    QPointer<PeloraFormViewController> self = this;
    // Submit stores and hands the rows to the PDF flow. The auxiliary action stores and pops,
    // ignoring the models it gets.
    m_form->submitAction = [self](const std::optional<QList<PDFModel>> &models) {
        if (self)
            self->exportPDF(models);
    };
    m_form->auxilarySubmitAction = [self](const std::optional<QList<PDFModel>> &) {
        if (self)
            self->saveAndClose();
    };
    m_form->showMandatoyAlert = [self] {
        if (self)
            self->showMandatoryAlert();
    };
}

bool PeloraFormViewController::storeForm()
{
    if (!m_viewModel)
        return false;
    // The whole row list becomes the view model's write model. If saving returns an error, the
    // caller gets false, so save, PDF export and sheets export all stop here.
    m_viewModel->writeModel = m_templates;
    if (const std::optional<DatabaseError> error = m_viewModel->saveForm()) {
        showSaveErrorAlert(*error);
        return false;
    }
    return true;
}

void PeloraFormViewController::saveAndClose()
{
    if (!storeForm())
        return;
    // Leaves on the next turn of the main loop; the screen is kept until then.
    ScreenHandle<PeloraFormViewController> keep(this);
    // A delay of 0 still defers the pop until after the submit handler that called this has
    // returned.
    MainScheduler::after(0, nullptr, [keep] {
        PeloraFormViewController *screen = keep.get();
        NavigationController *navigation = screen ? screen->navigationController() : nullptr;
        // Only this screen: never whatever lies below it.
        if (navigation && navigation->topViewController() == screen)
            navigation->popViewController(true);
    });
}

void PeloraFormViewController::exportPDF(const std::optional<QList<PDFModel>> &models)
{
    if (!storeForm())
        return;
    const auto delegate = coordinatorDelegate();
    if (!delegate)
        return;
    // The name of the form just stored; none when there was nothing to store.
    std::optional<QString> formName;
    const std::shared_ptr<PeloraFormInteractor> &interactor = m_viewModel->interactor;
    // The name is read only after storeForm has succeeded. With no rows, no interactor or no write
    // model, the delegate gets no name.
    if (!m_templates.isEmpty() && interactor && interactor->writeModel)
        formName = interactor->writeModel->formName;
    delegate->showPDF(coordinator(), formName, models, m_template);
}

void PeloraFormViewController::presentAlert(AlertController *alert)
{
    // Without a navigation controller the alert cannot be shown, so it is freed instead.
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        alert->deleteLater();
}

void PeloraFormViewController::showMandatoryAlert()
{
    auto *alert = new AlertController(localizedString(QStringLiteral("Form Incomplete")),
                                      localizedString(QStringLiteral("Please fill all the mandatory fields")));
    alert->addAction(QStringLiteral("OK"));
    presentAlert(alert);
}

void PeloraFormViewController::showSaveErrorAlert(const DatabaseError &error)
{
    // The reason goes to the log and is also added on a new line of the alert text.
    ConsoleLog::print(QStringLiteral("Form not saved: %1").arg(error.reason()));
    auto *alert = new AlertController(localizedString(QStringLiteral("Error")),
                                      localizedString(QStringLiteral("The form could not be saved.")) +
                                          QLatin1Char('\n') + error.reason());
    alert->addAction(QStringLiteral("OK"));
    presentAlert(alert);
}

void PeloraFormViewController::presentCloudActionSheet()
{
    auto *sheet = new AlertController(localizedString(QStringLiteral("Export Form")),
                                      localizedString(QStringLiteral("Please select an option")),
                                      AlertController::Style::ActionSheet);
    QPointer<PeloraFormViewController> self = this;
    sheet->addAction(localizedString(QStringLiteral("Save to Google Sheets")), AlertAction::Style::Default, [self] {
        if (self)
            self->exportFormToSheets();
    });
    sheet->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    // The action sheet is presented by this screen itself rather than through presentAlert, so it
    // does not depend on a navigation controller.
    present(sheet);
}

void PeloraFormViewController::exportFormToSheets()
{
    // As Save and Export PDF: an empty mandatory row stops it with the alert.
    if (!m_form || m_form->hasMissingMandatoryRows())
        return;
    // A signed-in user gets the rows stored and exported straight away. Anyone else first sees the
    // sheet screen, and the export waits for the sign-in tap.
    if (GoogleSheetsHandler::shared().googleUser()) {
        if (storeForm())
            runSheetsExport();
        return;
    }
    CustomSheetViewController *sheet = m_customSheetViewController.get();
    if (!sheet)
        return;
    sheet->setModalPresentationStyle(PresentationStyle::FullScreen);
    present(sheet);
    QPointer<PeloraFormViewController> self = this;
    sheet->setSignInTappedClosure([self] {
        if (self)
            self->signInAndExport();
    });
}

void PeloraFormViewController::signInAndExport()
{
    // The rows are stored once before signing in, so a database error shows before the sign-in
    // starts. They are stored again after a successful sign-in, right before the export.
    if (!storeForm())
        return;
    QPointer<PeloraFormViewController> self = this;
    // Completes only after a successful sign-in.
    GoogleSheetsHandler::shared().signIn([self](std::optional<GoogleError> error) {
        // A sign-in that reports an error, or a screen that is gone by then, ends with nothing
        // exported.
        if (!self || error)
            return;
        if (self->storeForm())
            self->runSheetsExport();
    });
}

void PeloraFormViewController::runSheetsExport()
{
    // Over the bar too: the screen stays until the export has answered.
    QWidget *host = navigationController();
    if (!host)
        host = this;
    BusyOverlay::show(host, GoogleSheetsFormExport::busyMessage());
    // The host is remembered so that the export callback, or the destructor, can remove the
    // overlay from the same widget.
    m_busyHost = host;

    QList<GoogleSheetsFormRow> rows;
    rows.reserve(m_templates.size());
    // One entry is made per template, in form order. A row with no header or no input still gets
    // an entry, with those fields left at their defaults.
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_templates) {
        GoogleSheetsFormRow exported;
        if (row && row->rowHeader())
            exported.title = row->rowHeader()->title();
        if (row && row->inputType()) {
            exported.value = row->inputType()->checkedInValue();
            exported.inputType = row->inputType()->formType();
        }
        rows.append(exported);
    }
    QPointer<PeloraFormViewController> self = this;
    GoogleSheetsFormExport::exportForm(this, m_viewModel->formName, rows, m_template,
                                       [self](const GoogleSheetsExportResult &result) {
                                           if (!self)
                                               return;
                                           if (self->m_busyHost)
                                               BusyOverlay::hide(self->m_busyHost);
                                           // The host is cleared so the destructor does not hide
                                           // the overlay a second time.
                                           self->m_busyHost = nullptr;
                                           self->showSheetsResultAlert(result);
                                       });
}

void PeloraFormViewController::showSheetsResultAlert(const GoogleSheetsExportResult &result)
{
    auto *alert = new AlertController(result.title, result.message);
    alert->addAction(QStringLiteral("OK"));
    presentAlert(alert);
}

void PeloraFormViewController::deleteForm()
{
    auto *alert = new AlertController(localizedString(QStringLiteral("Confirm delete")),
                                      localizedString(QStringLiteral("Are you sure to delete the form?")));
    alert->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    QPointer<PeloraFormViewController> self = this;
    alert->addAction(localizedString(QStringLiteral("Delete")), AlertAction::Style::Destructive, [self] {
        if (!self)
            return;
        // The stored form of this screen: the one it opened, or the one its
        // first save made.
        if (self->m_viewModel && self->m_viewModel->formId) {
            // A form that has no formId was never stored, so nothing is removed in that case, but
            // the delegate below still hears of the deletion.
            self->m_viewModel->deleteModelId = self->m_viewModel->formId;
            self->m_viewModel->remove();
        }
        if (const auto delegate = self->coordinatorDelegate())
            delegate->formDeleted(self->coordinator());
    });
    presentAlert(alert);
}
