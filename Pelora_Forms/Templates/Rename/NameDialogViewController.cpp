/*
 * A dialog that shows a PeloraTemplateNameForm built from the rows and texts it was given, under a
 * custom navigation bar whose back action closes it. The form and bar are made on first access.
 * viewDidLoad lays out the bar and the form and wires the form's submit to nameSubmitted. A submit
 * passes the first record's value to nameSelected at once. After reportDelay, reportName runs; if
 * reportValue then holds, the dialog closes after a further closeDelay.
 */
#include "NameDialogViewController.h"

#include "AlertController.h"
#include "Constants.h"
#include "CustomNavigationBar.h"
#include "MainScheduler.h"
#include "PeloraTemplateNameForm.h"
#include "ScreenHandle.h"
#include "UiAppearance.h"

#include <QLabel>
#include <QPushButton>

NameDialogViewController::NameDialogViewController(Rows formModel, Texts texts, QWidget *parent)
    : ViewController(parent), m_formModel(std::move(formModel)), m_texts(std::move(texts))
{
}

NameDialogViewController::~NameDialogViewController() = default;

PeloraTemplateNameForm *NameDialogViewController::form()
{
    if (!m_form) {
        m_form = new PeloraTemplateNameForm(m_formModel, this);
        // The screen title replaces the form's default localized title, once, when the form is
        // made.
        m_form->titleLabel()->setText(m_texts.screenTitle);
    }
    return m_form;
}

CustomNavigationBar *NameDialogViewController::navigationBar()
{
    if (!m_navigationBar) {
        m_navigationBar = new CustomNavigationBar(this);
        m_navigationBar->setTitleText(m_texts.barTitle);
        // Only the back button is offered.
        m_navigationBar->rightButton()->hide();
        QPointer<NameDialogViewController> self = this;
        m_navigationBar->backAction = [self] {
            if (self)
                self->close();
        };
    }
    return m_navigationBar;
}

void NameDialogViewController::viewDidLoad()
{
    setTitle(m_texts.screenTitle);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, UiAppearance::backgroundColor());
    setPalette(look);
    layoutNavigationBar();
    layoutForm();
    // Runs after layoutForm, so the form is already laid out when the button title and submit
    // action are set.
    form()->setSubmitButtonTitle(m_texts.buttonTitle);
    QPointer<NameDialogViewController> self = this;
    form()->submitAction = [self](const std::optional<QList<FormBuilderModel>> &records) {
        if (self)
            self->nameSubmitted(records);
    };
}

void NameDialogViewController::layoutNavigationBar()
{
    CustomNavigationBar *bar = navigationBar();
    bar->setAutoFillBackground(true);
    QPalette look = bar->palette();
    look.setColor(QPalette::Window, Qt::white);
    bar->setPalette(look);
    bar->show();
    // The bar gets its geometry at once rather than waiting for the next layout pass.
    viewDidLayoutSubviews();
}

void NameDialogViewController::viewDidLayoutSubviews()
{
    // Nothing to place before the bar is made; it spans the full width at the bar's top offset.
    if (m_navigationBar)
        m_navigationBar->setGeometry(0, static_cast<int>(Constants::NavBar::topOffset()), width(),
                                     static_cast<int>(Constants::NavBar::height()));
}

void NameDialogViewController::layoutForm()
{
    PeloraTemplateNameForm *nameForm = form();
    nameForm->parentViewController = this;
    const int inset = static_cast<int>(Constants::NavBar::horizontalPadding());
    // The form is inset by the bar's horizontal padding on both sides, starts contentTopOffset
    // below the top and reaches the bottom.
    pinToContent(nameForm, QMargins(inset, static_cast<int>(Constants::NavBar::contentTopOffset()), inset, 0));
    nameForm->show();
}

QWidget *NameDialogViewController::initialFocusWidget()
{
    // Null when the form has no row with a control.
    return form()->firstInputControl();
}

void NameDialogViewController::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Only a removal reports closed; a disappearance with removingFromParent false does not.
    if (removingFromParent)
        closed();
}

void NameDialogViewController::nameSubmitted(const std::optional<QList<FormBuilderModel>> &records)
{
    if (nameSelected)
        nameSelected(records && !records->isEmpty() ? records->first().checkedInValue : std::nullopt);
    ScreenHandle<NameDialogViewController> held(this);
    // The delayed call does its work only if held.get() still yields this dialog when it fires.
    MainScheduler::after(reportDelay(), nullptr, [held] {
        if (NameDialogViewController *dialog = held.get())
            dialog->reportName();
    });
}

void NameDialogViewController::reportName()
{
    // When reportValue is false, the dialog stays open.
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
    // Reads the row model directly, not the submitted records; none when there are no rows, the
    // first row is null or it has no input.
    if (m_formModel.isEmpty() || !m_formModel.first())
        return std::nullopt;
    const std::shared_ptr<PeloraRowInputTemplate> input = m_formModel.first()->inputType();
    return input ? input->checkedInValue() : std::nullopt;
}

void NameDialogViewController::showAlert(const QString &title, const QString &message)
{
    // The alert has one "OK" action and is presented from this dialog.
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    present(alert);
}
