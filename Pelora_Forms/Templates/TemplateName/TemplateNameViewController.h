#pragma once

#include "CoordinateableView.h"
#include "FormBuilderModel.h"
#include "PeloraRowTemplate.h"
#include "TemplateNameViewCoordinatorDelegate.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class CustomNavigationBar;
class PeloraTemplateNameForm;

// "Add New Template": the first step of a new template. The person types
// the template's name and taps "Next"; 0.35 s later a name that can be a
// template's is reported (templateNamed) and the build tab opens the new
// template's rows. An empty name, one the app cannot keep as a file and
// folder name, or one a stored template already has ("A template with this
// name already exists"), is told in an alert and the dialog stays, with what
// was typed. Nothing is stored
// here: a template exists once its first row is saved.
class TemplateNameViewController : public ViewController,
                                   public CoordinateableView<TemplateNameViewCoordinatorDelegate> {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    explicit TemplateNameViewController(QWidget *parent = nullptr);
    ~TemplateNameViewController() override;

    // One row: the builder text field titled "Template name".
    const Rows &formModel() const { return m_formModel; }
    // Made on first use from formModel.
    PeloraTemplateNameForm *form();
    CustomNavigationBar *navigationBar();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool removingFromParent) override;
    QWidget *initialFocusWidget() override;

    // The form's submit: the check and report follow 0.35 s later.
    void submitted(const std::optional<QList<FormBuilderModel>> &records);
    // Reports the typed name, or says what is wrong with it.
    void reportName();
    // Reported once a name was handed on: later presses do nothing.
    bool hasReportedName() const { return m_reported; }

    // The typed name, none when the field was never typed into.
    std::optional<QString> typedName() const;

    static constexpr double submitDelay() { return 0.35; }

private:
    void layoutNavigationBar();
    void layoutNameForm();
    void reportClose();
    void showAlert(const QString &title, const QString &message);

    Rows m_formModel;
    QPointer<PeloraTemplateNameForm> m_form;
    QPointer<CustomNavigationBar> m_navigationBar;
    bool m_pending = false;
    bool m_reported = false;
};
