#pragma once

#include "CoordinateableView.h"
#include "PeloraRowTemplate.h"
#include "SelectTemplateViewCoordinatorDelegate.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class CustomNavigationBar;
class PeloraTemplateNameForm;

// "Select a form template": asks which template a new form is to use, with
// one choice row "Choose template" (the stored templates' names, sorted) and
// "Next". 0.35 s after "Next" the chosen name goes to the coordinator
// delegate, or, with none chosen, "Please select template" is shown and the
// screen stays. Each disappearance, and the bar's back button, report close.
class SelectTemplateViewController : public ViewController,
                                     public CoordinateableView<SelectTemplateViewCoordinatorDelegate> {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    explicit SelectTemplateViewController(QWidget *parent = nullptr);
    ~SelectTemplateViewController() override;

    // Made on first use: the one choice row.
    const Rows &formModel();
    // Made on first use from formModel.
    PeloraTemplateNameForm *form();
    CustomNavigationBar *navigationBar();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool removingFromParent) override;

    // The form's submit action: the chosen name is read from the row 0.35 s later.
    void nextTapped();
    // Whether a "Next" is waiting for its 0.35 s, or has handed a name on:
    // then a further press does nothing.
    bool isReporting() const { return m_reporting; }

    static constexpr double reportDelay() { return 0.35; }

private:
    void layoutNavigationBar();
    void layoutForm();
    void configureForm();
    void reportChoice();
    void showNoSelectionAlert();
    void reportClose();

    Rows m_formModel;
    QPointer<PeloraTemplateNameForm> m_form;
    QPointer<CustomNavigationBar> m_navigationBar;
    bool m_reporting = false;
};
