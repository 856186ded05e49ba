#pragma once

#include "CoordinateableView.h"
#include "FormBuilderModel.h"
#include "FormBuilderViewCoordinatorDelegate.h"
#include "PeloraRowTemplate.h"
#include "ViewController.h"
#include "Viewable.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FormBuilderViewModel;
class PeloraFormBuilder;

// "Row details": adds one row to a template or edits one. The form asks for
// the row's title, whether it is mandatory and its input kind (and options
// for the two choice kinds); "Save" stores the row and, once it is stored,
// reports close. Whatever keeps the row from being stored is said in an
// alert, and the screen stays with the person's input.
//
// Inputs, set by the build tab right after it pushes the screen (read when
// it appears): templateName and isVideoAlreadyPresent always, templateId
// (the stored row's key) only to edit a row.
class FormBuilderViewController : public ViewController,
                                  public CoordinateableView<FormBuilderViewCoordinatorDelegate>,
                                  public Viewable {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    explicit FormBuilderViewController(QWidget *parent = nullptr);
    ~FormBuilderViewController() override;

    std::optional<QString> templateName() const { return m_templateName; }
    void setTemplateName(const std::optional<QString> &templateName) { m_templateName = templateName; }
    std::optional<QString> templateId() const { return m_templateId; }
    void setTemplateId(const std::optional<QString> &templateId) { m_templateId = templateId; }
    // The template has a video row already.
    bool isVideoAlreadyPresent() const { return m_isVideoAlreadyPresent; }
    void setIsVideoAlreadyPresent(bool present) { m_isVideoAlreadyPresent = present; }

    // The form's rows: "Row Title", "Is Mandatory?", "Input Type"; filled
    // from the stored row when editing.
    const Rows &formModel() const { return m_formModel; }
    void setFormModel(Rows rows) { m_formModel = std::move(rows); }
    // The stored options of the choice row being edited.
    std::optional<QStringList> arrOptions() const { return m_arrOptions; }
    void setArrOptions(const std::optional<QStringList> &arrOptions) { m_arrOptions = arrOptions; }

    // Made from formModel on first use; replaced by makeBuilderForm.
    PeloraFormBuilder *form();
    std::shared_ptr<FormBuilderViewModel> builderViewModel() const;

    // The three builder rows, empty.
    static Rows builderRows();
    // The kinds the "Input Type" row offers, in order.
    static QStringList inputTypeTitles();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // makeViewModel.
    void setUpViewModel() override;
    // A new view model; with templateId it reads the row and rebuilds the form.
    void makeViewModel();
    void makeBuilderForm();
    void layoutBuilderForm();
    // Hands the records to the view model to be stored; true when stored.
    bool saveRow(const std::optional<QList<FormBuilderModel>> &records);
    // The form's submit.
    void onSubmit(const std::optional<QList<FormBuilderModel>> &records);

    void showIncompleteAlert();
    void showSingleVideoAlert();
    void showRowNotSavedAlert(const QString &title, const QString &message);

private:
    class View;

    void showAlert(const QString &title, const QString &message);

    std::optional<QString> m_templateName;
    std::optional<QString> m_templateId;
    bool m_isVideoAlreadyPresent = false;
    Rows m_formModel;
    std::optional<QStringList> m_arrOptions;
    QPointer<PeloraFormBuilder> m_form;
    View *m_view;
};
