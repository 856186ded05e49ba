/*
 * Runs the flow shared by the one-value dialogs: the bar and form are built lazily, the form's
 * submit goes to nameSubmitted, and after reportDelay the subclass's reportValue decides. When it
 * accepts, the dialog closes after closeDelay. The bar and form callbacks capture a QPointer, so
 * they do nothing once the dialog is gone, while the delayed report holds the dialog through a
 * ScreenHandle. Subclasses supply the rows, texts, reportValue and closed.
 */
#include "NameDialogViewController.h"

#include "AlertController.h"
#include "CustomNavigationBar.h"
#include "MainScheduler.h"
#include "NameFormScreen.h"
#include "PeloraTemplateNameForm.h"
#include "ScreenHandle.h"
#include "UiAppearance.h"

#include <QLabel>

NameDialogViewController::NameDialogViewController(Rows formModel, Texts texts, QWidget *parent)
    : ViewController(parent), m_formModel(std::move(formModel)), m_texts(std::move(texts))
{
}

NameDialogViewController::~NameDialogViewController() = default;

PeloraTemplateNameForm *NameDialogViewController::form()
{
    // Made lazily, so form() may be called before viewDidLoad; if the widget is deleted the
    // QPointer turns null, and the next call builds a new form.
    if (!m_form) {
        m_form = new PeloraTemplateNameForm(m_formModel, this);
        m_form->titleLabel()->setText(m_texts.screenTitle);
    }
    return m_form;
}

CustomNavigationBar *NameDialogViewController::navigationBar()
{
    if (!m_navigationBar) {
        // Guards the back action against firing after the dialog is gone.
        QPointer<NameDialogViewController> self = this;
        m_navigationBar = NameFormScreen::makeBar(this, m_texts.barTitle, [self] {
            if (self)
                self->close();
        });
    }
    return m_navigationBar;
}

void NameDialogViewController::viewDidLoad()
{
    setTitle(m_texts.screenTitle);
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    layoutNavigationBar();
    layoutForm();
    form()->setSubmitButtonTitle(m_texts.buttonTitle);
    QPointer<NameDialogViewController> self = this;
    // Set on each viewDidLoad, replacing any earlier action.
    form()->submitAction = [self](const std::optional<QList<FormBuilderModel>> &records) {
        if (self)
            self->nameSubmitted(records);
    };
}

void NameDialogViewController::layoutNavigationBar()
{
    NameFormScreen::showBar(navigationBar());
    // The bar is placed at once, so it has its geometry before the first layout pass.
    viewDidLayoutSubviews();
}

void NameDialogViewController::viewDidLayoutSubviews()
{
    // Uses the member, not navigationBar(), so a layout pass before the bar exists creates
    // nothing; placeBar ignores null.
    NameFormScreen::placeBar(m_navigationBar, width());
}

void NameDialogViewController::layoutForm()
{
    NameFormScreen::pinForm(this, form());
}

QWidget *NameDialogViewController::initialFocusWidget()
{
    return form()->firstInputControl();
}

void NameDialogViewController::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Only a real removal reports closed; a dialog merely covered by another screen stays open.
    if (removingFromParent)
        closed();
}

void NameDialogViewController::nameSubmitted(const std::optional<QList<FormBuilderModel>> &records)
{
    if (nameSelected)
        nameSelected(records && !records->isEmpty() ? records->first().checkedInValue : std::nullopt);
    // The handle keeps the dialog alive for the delayed report, so closing it within the 0.35 s
    // still runs reportName.
    ScreenHandle<NameDialogViewController> held(this);
    MainScheduler::after(reportDelay(), nullptr, [held] {
        if (NameDialogViewController *dialog = held.get())
            dialog->reportName();
    });
}

void NameDialogViewController::reportName()
{
    // A refusal leaves the dialog open; reportValue has already told the person why.
    if (!reportValue())
        return;
    ScreenHandle<NameDialogViewController> held(this);
    MainScheduler::after(closeDelay(), nullptr, [held] {
        if (NameDialogViewController *dialog = held.get())
            dialog->close();
    });
}

void NameDialogViewController::close()
{
    dismissSelf();
}

std::optional<QString> NameDialogViewController::firstValue() const
{
    // Reads the first row model itself, not the submitted records; an empty list or a null first
    // row gives none.
    if (m_formModel.isEmpty() || !m_formModel.first())
        return std::nullopt;
    const std::shared_ptr<PeloraRowInputTemplate> input = m_formModel.first()->inputType();
    return input ? input->checkedInValue() : std::nullopt;
}

void NameDialogViewController::showAlert(const QString &title, const QString &message)
{
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    present(alert);
}
