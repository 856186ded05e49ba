/*
 * Asks which stored template a new form is to use. viewDidLoad builds the bar and the form, whose
 * single picker row comes from formModel with the template names sorted. "Next" goes through
 * nextTapped, which lets only one press through and, after reportDelay, calls reportChoice.
 * reportChoice reads the checked value of that row and either shows an alert or hands the name to
 * the coordinator delegate. Closing is reported to the delegate from the bar's back button and
 * from every disappearance.
 */
#include "SelectTemplateViewController.h"

#include "AlertController.h"
#include "CodePointOrder.h"
#include "CustomNavigationBar.h"
#include "FormsUtility.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NameFormScreen.h"
#include "PeloraFormModel.h"
#include "PeloraTemplateNameForm.h"
#include "UiAppearance.h"

#include <QLabel>

SelectTemplateViewController::SelectTemplateViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("SelectTemplateViewController"));
}

SelectTemplateViewController::~SelectTemplateViewController() = default;

const SelectTemplateViewController::Rows &SelectTemplateViewController::formModel()
{
    // Built only once, so the form and reportChoice read the same row object. When templateNames
    // gives none, the row is still made, with no names, and is never rebuilt.
    if (m_formModel.isEmpty()) {
        std::optional<QStringList> names = FormsUtility::templateNames();
        // The store gives them in no set order; a person looks for a name in
        // order, the dashboard's.
        if (names)
            names = CodePointOrder::sorted(*names);
        m_formModel.append(std::make_shared<PeloraFormModel>(
            PeloraRowInputTypes::Picker, localizedString(QStringLiteral("Choose template")), names));
    }
    return m_formModel;
}

PeloraTemplateNameForm *SelectTemplateViewController::form()
{
    if (!m_form)
        m_form = new PeloraTemplateNameForm(formModel(), this);
    return m_form;
}

CustomNavigationBar *SelectTemplateViewController::navigationBar()
{
    if (!m_navigationBar) {
        // The bar keeps only a guarded pointer, so a back press after the screen is destroyed does
        // nothing.
        QPointer<SelectTemplateViewController> self = this;
        m_navigationBar = NameFormScreen::makeBar(this, localizedString(QStringLiteral("Select Template")), [self] {
            if (self)
                self->reportClose();
        });
    }
    return m_navigationBar;
}

void SelectTemplateViewController::viewDidLoad()
{
    setTitle(localizedString(QStringLiteral("Select a form template")));
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    layoutNavigationBar();
    layoutForm();
    configureForm();
}

void SelectTemplateViewController::layoutNavigationBar()
{
    NameFormScreen::showBar(navigationBar());
    // Places the bar at the current width at once instead of waiting for the first layout pass.
    viewDidLayoutSubviews();
}

void SelectTemplateViewController::viewDidLayoutSubviews()
{
    NameFormScreen::placeBar(m_navigationBar, width());
}

void SelectTemplateViewController::layoutForm()
{
    NameFormScreen::pinForm(this, form());
}

void SelectTemplateViewController::configureForm()
{
    form()->titleLabel()->setText(localizedString(QStringLiteral("Select a form template")));
    form()->setSubmitButtonTitle(localizedString(QStringLiteral("Next")));
    QPointer<SelectTemplateViewController> self = this;
    // The submitted values are ignored; the choice is read from the row itself when reportChoice
    // runs.
    form()->submitAction = [self](const std::optional<QList<FormBuilderModel>> &) {
        if (self)
            self->nextTapped();
    };
}

void SelectTemplateViewController::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Runs on every disappearance, whether or not a template was chosen.
    reportClose();
}

void SelectTemplateViewController::reportClose()
{
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}

void SelectTemplateViewController::nextTapped()
{
    // One press at a time: a second "Next" must not open a second form.
    if (m_reporting)
        return;
    m_reporting = true;
    QPointer<SelectTemplateViewController> self = this;
    // reportDelay is in seconds (0.35). The guard drops the call if the screen is gone by then.
    MainScheduler::after(reportDelay(), this, [self] {
        if (self)
            self->reportChoice();
    });
}

void SelectTemplateViewController::reportChoice()
{
    // value(0) gives null on an empty list. A missing row, a missing input type or nothing checked
    // all lead to the alert.
    const std::shared_ptr<PeloraRowTemplate> row = m_formModel.value(0);
    const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
    const std::optional<QString> chosen = input ? input->checkedInValue() : std::nullopt;
    if (!chosen) {
        // Cleared here so that "Next" works again after the alert is dismissed.
        m_reporting = false;
        showNoSelectionAlert();
        return;
    }
    // Stays set: the screen is on its way out.
    if (const auto delegate = coordinatorDelegate())
        delegate->templateSelected(coordinator(), *chosen);
}

void SelectTemplateViewController::showNoSelectionAlert()
{
    auto *alert = new AlertController(localizedString(QStringLiteral("Please select template")),
                                      localizedString(QStringLiteral("Please select a template to start a form")));
    alert->addAction(QStringLiteral("OK"));
    present(alert);
}
