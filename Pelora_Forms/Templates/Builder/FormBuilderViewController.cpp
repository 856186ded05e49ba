/*
 * Runs the "Row details" screen that adds or edits one template row. The screen keeps the row
 * models, the stored options and the current PeloraFormBuilder. The view model sees the screen
 * only through the nested View, which forwards its calls. On each appearance a new view model is
 * made (which may rebuild the form from the stored row), the form is laid out and its submit
 * action is set. On submit, the video rule is checked, the records go to the view model to be
 * stored, and the coordinator delegate is told to close only once the row is stored; every failure
 * ends in an alert instead.
 */
#include "FormBuilderViewController.h"

#include "AlertController.h"
#include "Constants.h"
#include "FormBuilderView.h"
#include "FormBuilderViewModel.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "PeloraFormBuilder.h"
#include "PeloraFormModel.h"
#include "UiAppearance.h"
#include "ViewAnimator.h"

// The screen as its view model sees it. A child of the screen, so the view
// model's watch on it ends with the screen.
class FormBuilderViewController::View : public FormBuilderView {
public:
    // Each override forwards to the screen. The raw pointer stays valid because the View is the
    // screen's child and is destroyed with it.
    explicit View(FormBuilderViewController *screen) : FormBuilderView(screen), m_screen(screen) {}

    Rows formModel() const override { return m_screen->formModel(); }
    void setFormModel(Rows rows) override { m_screen->setFormModel(std::move(rows)); }
    void setTemplateName(const std::optional<QString> &templateName) override
    {
        m_screen->setTemplateName(templateName);
    }
    void setArrOptions(const std::optional<QStringList> &arrOptions) override { m_screen->setArrOptions(arrOptions); }
    void makeBuilderForm() override { m_screen->makeBuilderForm(); }
    void showIncompleteAlert() override { m_screen->showIncompleteAlert(); }
    void showRowNotSavedAlert(const QString &title, const QString &message) override
    {
        m_screen->showRowNotSavedAlert(title, message);
    }

private:
    FormBuilderViewController *m_screen;
};

// m_formModel is declared before m_view, so the three empty rows exist before the View can read
// them.
FormBuilderViewController::FormBuilderViewController(QWidget *parent)
    : ViewController(parent), m_formModel(builderRows()), m_view(new View(this))
{
    setObjectName(QStringLiteral("FormBuilderViewController"));
}

FormBuilderViewController::~FormBuilderViewController() = default;

// Fifteen titles, in the order the picker shows them.
QStringList FormBuilderViewController::inputTypeTitles()
{
    using Rows = Constants::BuilderRows;
    // "Add video", the master-detail kinds and Google sign-in are not offered.
    return {Rows::textBox(),       Rows::numberBox(),        Rows::multiLineText(),      Rows::locationText(),
            Rows::arMeasurement(), Rows::simpleBulletList(), Rows::toggleButton(),       Rows::datePicker(),
            Rows::timerPicker(),   Rows::optionsPicker(),    Rows::multiOptionsPicker(), Rows::counterButton(),
            Rows::addImage(),      Rows::scanText(),         Rows::scanBarcode()};
}

// Only the third row, the kind picker, gets a list: inputTypeTitles in its options slot; the first
// two rows have none.
FormBuilderViewController::Rows FormBuilderViewController::builderRows()
{
    const QString no = textValue(PeloraSwitchValues::no);
    return {std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField,
                                              Constants::BuilderRows::rowTitle(), std::nullopt, std::nullopt,
                                              std::nullopt, no),
            std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Switch, Constants::BuilderRows::isMandatory(),
                                              std::nullopt, std::nullopt, std::nullopt, no),
            std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Picker, Constants::BuilderRows::inputType(),
                                              inputTypeTitles(), std::nullopt, std::nullopt, no)};
}

PeloraFormBuilder *FormBuilderViewController::form()
{
    // m_form is a QPointer, so a form deleted elsewhere reads as null here and a new one is made
    // from the current rows.
    if (!m_form)
        m_form = new PeloraFormBuilder(m_formModel, this);
    return m_form;
}

std::shared_ptr<FormBuilderViewModel> FormBuilderViewController::builderViewModel() const
{
    // Null when no view model is set or the one set is of another type.
    return std::dynamic_pointer_cast<FormBuilderViewModel>(viewModel);
}

void FormBuilderViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    // Hidden at load and shown again in viewWillAppear.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    setTitle(localizedString(QStringLiteral("Row details")));
}

void FormBuilderViewController::viewWillAppear(bool)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    ViewAnimator::fadeIn(this, 0.75, 0.3);
    // This comes before the form steps: with a templateId, the view model may replace the form
    // through makeBuilderForm. The title and submit action set below then land on the form that is
    // actually shown. Each appearance also replaces the previous view model.
    makeViewModel();
    layoutBuilderForm();
    PeloraFormBuilder *builder = form();
    builder->setSubmitButtonTitle(localizedString(QStringLiteral("Save")));
    // The action can outlive the screen. The QPointer makes a call after destruction do nothing.
    QPointer<FormBuilderViewController> self = this;
    builder->submitAction = [self](const std::optional<QList<FormBuilderModel>> &records) {
        if (self)
            self->onSubmit(records);
    };
}

void FormBuilderViewController::viewWillDisappear(bool removingFromParent)
{
    // Restores the bar before the base class runs, so the screen underneath does not appear
    // without it.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    ViewController::viewWillDisappear(removingFromParent);
}

void FormBuilderViewController::setUpViewModel()
{
    makeViewModel();
}

void FormBuilderViewController::makeViewModel()
{
    // Given the View, so the view model reads and writes this screen's rows and alerts through it.
    auto model = std::make_shared<FormBuilderViewModel>(m_view);
    viewModel = model;
    // Set after construction, so the view model learns of the row to edit only through this
    // setter.
    model->setTemplateId(m_templateId);
}

void FormBuilderViewController::makeBuilderForm()
{
    if (m_form) {
        // Its controls still hold the same row models: gone at once, it
        // writes nothing more into them.
        PeloraFormBuilder *old = m_form;
        // The old form is unpinned and hidden at once, so the layout drops it and nothing flashes.
        // deleteLater frees it only once control returns to the event loop.
        unpin(old);
        old->hide();
        old->deleteLater();
    }
    m_form = new PeloraFormBuilder(m_formModel, this);
    // A list here makes the new form add its options row right away.
    m_form->setArrOptions(m_arrOptions);
    layoutBuilderForm();
}

void FormBuilderViewController::layoutBuilderForm()
{
    PeloraFormBuilder *builder = form();
    builder->parentViewController = this;
    builder->setParent(this);
    // Pinned below the navigation bar by the bar's content offset; the other three margins are
    // zero.
    pinToContent(builder, QMargins(0, static_cast<int>(Constants::NavBar::contentTopOffset()), 0, 0));
    builder->show();
}

void FormBuilderViewController::onSubmit(const std::optional<QList<FormBuilderModel>> &records)
{
    // One video row per template; the row being edited may be that row.
    if (records && m_isVideoAlreadyPresent) {
        // Saving is refused only when the template already has a video row and a record sets
        // "Input Type" to "Add video". The exception is when the view model says this edit is that
        // same video row.
        const auto model = builderViewModel();
        for (const FormBuilderModel &record : *records) {
            if (record.title == Constants::BuilderRows::inputType() &&
                record.checkedInValue == Constants::BuilderRows::addVideo() && !(model && model->editsVideoRow())) {
                showSingleVideoAlert();
                return;
            }
        }
    }
    // A failed save has already shown its alert. The screen stays open with the input.
    if (!saveRow(records))
        return;
    // Without a delegate, the row is stored but the screen stays.
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}

bool FormBuilderViewController::saveRow(const std::optional<QList<FormBuilderModel>> &records)
{
    const auto model = builderViewModel();
    // No records means the form collected no value at all; that case and a missing view model both
    // show the incomplete alert.
    if (!records || !model) {
        showIncompleteAlert();
        return false;
    }
    QList<FormBuilderModel> rows = *records;
    // Each record is stamped with the screen's template name before it is stored.
    for (FormBuilderModel &row : rows)
        row.templateName = m_templateName;
    // The view model reads writeModel during executeWrite. It can report its own failures back
    // through View::showRowNotSavedAlert, and didStoreRow gives the outcome.
    model->writeModel = rows;
    model->executeWrite();
    return model->didStoreRow();
}

void FormBuilderViewController::showIncompleteAlert()
{
    showAlert(localizedString(QStringLiteral("Template Incomplete")),
              localizedString(QStringLiteral("Please fill all the template fields")));
}

void FormBuilderViewController::showSingleVideoAlert()
{
    showAlert(localizedString(QStringLiteral("Cannot add multiple video input fields")),
              localizedString(QStringLiteral("Pelora Form supports only one video input field per template. Please "
                                             "delete an existing video input field.")));
}

void FormBuilderViewController::showRowNotSavedAlert(const QString &title, const QString &message)
{
    showAlert(title, message);
}

void FormBuilderViewController::showAlert(const QString &title, const QString &message)
{
    auto *alert = new AlertController(title, message);
    // OK is the alert's only action.
    alert->addAction(QStringLiteral("OK"));
    // From the navigation stack, as every pushed screen presents; a screen
    // shown on its own presents the alert itself, so the reason is still told.
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        present(alert);
}
