/*
 * Hosts a one-row name form under a custom bar. "Next" schedules reportName after submitDelay.
 * reportName trims the typed name and checks that it is not empty, passes NameRule and is not
 * taken by a stored template, then hands it to the coordinator delegate. m_pending keeps a single
 * check in flight, and m_reported ignores all presses after a name was handed on. The bar's back
 * button and removal from the parent both report close to the delegate.
 */
#include "TemplateNameViewController.h"

#include "AlertController.h"
#include "Constants.h"
#include "CustomNavigationBar.h"
#include "FormsUtility.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NameRule.h"
#include "PeloraFormModel.h"
#include "PeloraTemplateNameForm.h"
#include "ScreenHandle.h"
#include "UiAppearance.h"

#include <QPushButton>

TemplateNameViewController::TemplateNameViewController(QWidget *parent)
    : ViewController(parent), m_formModel{PeloraTemplateNameForm::textRow(QStringLiteral("Template name"))}
{
    setObjectName(QStringLiteral("TemplateNameViewController"));
}

TemplateNameViewController::~TemplateNameViewController() = default;

PeloraTemplateNameForm *TemplateNameViewController::form()
{
    if (!m_form)
        m_form = new PeloraTemplateNameForm(m_formModel, this);
    return m_form;
}

CustomNavigationBar *TemplateNameViewController::navigationBar()
{
    if (!m_navigationBar) {
        m_navigationBar = new CustomNavigationBar(this);
        m_navigationBar->setTitleText(localizedString(QStringLiteral("Add New Template")));
        m_navigationBar->rightButton()->hide();
    }
    return m_navigationBar;
}

void TemplateNameViewController::viewDidLoad()
{
    // The window title differs from the bar's localized "Add New Template".
    setTitle(QStringLiteral("Enter Form Template Name"));
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    layoutNavigationBar();
    layoutNameForm();
    form()->setSubmitButtonTitle(QStringLiteral("Next"));
    QPointer<TemplateNameViewController> self = this;
    form()->submitAction = [self](const std::optional<QList<FormBuilderModel>> &records) {
        if (self)
            self->submitted(records);
    };
}

void TemplateNameViewController::layoutNavigationBar()
{
    CustomNavigationBar *bar = navigationBar();
    UiAppearance::fillBackground(bar, Qt::white);
    QPointer<TemplateNameViewController> self = this;
    // Back only reports close to the delegate; this dialog does not close itself.
    bar->backAction = [self] {
        if (self)
            self->reportClose();
    };
    bar->show();
    // The bar gets its geometry at once rather than waiting for the next layout pass.
    viewDidLayoutSubviews();
}

void TemplateNameViewController::viewDidLayoutSubviews()
{
    if (m_navigationBar)
        m_navigationBar->setGeometry(0, static_cast<int>(Constants::NavBar::topOffset()), width(),
                                     static_cast<int>(Constants::NavBar::height()));
}

void TemplateNameViewController::layoutNameForm()
{
    PeloraTemplateNameForm *nameForm = form();
    nameForm->parentViewController = this;
    const int inset = static_cast<int>(Constants::NavBar::horizontalPadding());
    pinToContent(nameForm, QMargins(inset, static_cast<int>(Constants::NavBar::contentTopOffset()), inset, 0));
    nameForm->show();
}

QWidget *TemplateNameViewController::initialFocusWidget()
{
    // The name row's control, or null when it has none.
    return form()->firstInputControl();
}

void TemplateNameViewController::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Taken down: the tab lets its coordinator go. A tab switch keeps the
    // dialog, and what was typed, for when the person comes back.
    if (removingFromParent)
        reportClose();
}

void TemplateNameViewController::reportClose()
{
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}

std::optional<QString> TemplateNameViewController::typedName() const
{
    // None when there is no row, the row is null, or it has no input.
    if (m_formModel.isEmpty() || !m_formModel.first() || !m_formModel.first()->inputType())
        return std::nullopt;
    return m_formModel.first()->inputType()->checkedInValue();
}

void TemplateNameViewController::submitted(const std::optional<QList<FormBuilderModel>> &)
{
    // One check at a time, and none once a name was handed on: a second
    // "Next" must not open the template twice.
    if (m_pending || m_reported)
        return;
    // Set before scheduling and cleared in the callback before reportName, so after a failed check
    // the next "Next" is accepted again.
    m_pending = true;
    ScreenHandle<TemplateNameViewController> held(this);
    // The delayed check runs only if held.get() still yields this dialog.
    MainScheduler::after(submitDelay(), nullptr, [held] {
        if (TemplateNameViewController *dialog = held.get()) {
            dialog->m_pending = false;
            dialog->reportName();
        }
    });
}

void TemplateNameViewController::reportName()
{
    // Also guards calls that do not come through submitted.
    if (m_reported)
        return;
    // Blanks around a name are never meant ("Visit " would pass for "Visit"),
    // and blanks alone name nothing a person could tell apart in the list.
    std::optional<QString> name = typedName();
    // E.g. "  Visit " becomes "Visit"; "   " becomes empty and is refused below.
    if (name)
        *name = name->trimmed();
    if (!name || name->isEmpty()) {
        showAlert(QStringLiteral("Please enter name"), QStringLiteral("Please enter a name for the template"));
        return;
    }
    // The name becomes a folder and file names (its PDFs, "<name>.json").
    if (const std::optional<QString> problem = NameRule::templateNameProblem(*name)) {
        showAlert(localizedString(QStringLiteral("Invalid template name")), *problem);
        return;
    }
    // A new template: the rows screen would otherwise open the stored one and
    // add to it.
    if (FormsUtility::templateExists(*name)) {
        showAlert(localizedString(QStringLiteral("Name already used")),
                  localizedString(QStringLiteral("A template with this name already exists. Please choose another "
                                                 "name.")));
        return;
    }
    const auto delegate = coordinatorDelegate();
    // With no delegate nothing is reported, and m_reported stays false, so a later "Next" tries
    // again.
    if (!delegate)
        return;
    // Set before the delegate call, so any press during or after it is ignored.
    m_reported = true;
    delegate->templateNamed(coordinator(), *name);
}

void TemplateNameViewController::showAlert(const QString &title, const QString &message)
{
    // The alert has one "OK" action and is presented by this dialog.
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    present(alert);
}
