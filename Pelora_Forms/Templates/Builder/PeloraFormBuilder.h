#pragma once

#include "FormBuilderModel.h"
#include "PeloraRowTemplate.h"
#include "PeloraScrollView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PeloraButton;
class PeloraFormRow;
class PeloraFormView;
class QLabel;

// The scrolling form with which a person defines one row of a template:
// "Create row", the rows it is given (title, mandatory switch, input kind),
// an "Options" row that comes and goes with the chosen kind, and the submit
// button. A submit hands one FormBuilderModel per row that holds a value, in
// row order ("Options" last when shown), to submitAction.
class PeloraFormBuilder : public PeloraScrollView {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;
    using SubmitAction = std::function<void(const std::optional<QList<FormBuilderModel>> &)>;

    // The tag of the "Options" row view, the only tagged row.
    static constexpr int optionsRowTag = 1;

    explicit PeloraFormBuilder(Rows peloraRows, QWidget *parent = nullptr);

    // Runs at the end of every submit; set by the owner.
    SubmitAction submitAction;
    // The screen that shows the form; the form itself does not read it.
    QPointer<QWidget> parentViewController;

    // The model of the "Options" row (kind FormBuilderOptionsTextView). It
    // outlives the row's view, so options typed earlier come back with it.
    std::shared_ptr<PeloraRowTemplate> options() const { return m_options; }
    std::optional<QStringList> arrOptions() const { return m_arrOptions; }
    // A list: a new "Options" row model with these options, shown at once.
    // None changes nothing else.
    void setArrOptions(std::optional<QStringList> arrOptions);

    // The rows shown, in order; the "Options" model last while that row shows.
    const Rows &peloraRows() const { return m_peloraRows; }
    // Absent until a submit collects a value; emptied at each submit.
    const std::optional<QList<FormBuilderModel>> &peloraBuilderModel() const { return m_peloraBuilderModel; }

    QLabel *titleLabel();
    PeloraButton *submitButton();
    PeloraFormView *peloraFormView();
    QString submitButtonTitle() const { return m_submitButtonTitle; }
    // Retitles the button at once.
    void setSubmitButtonTitle(const QString &title);

    // The row views shown, in order, the "Options" row included.
    QList<PeloraFormRow *> formRows() const;
    // The "Options" row view while it shows, else null.
    PeloraFormRow *optionsRow() const;

    void addOptionsRow();
    void removeOptionsRow();
    // Called with each value the kind picker writes.
    void onInputTypeChanged(const std::optional<QString> &value);
    void collectRows();
    void submitTapped();

protected:
    void layoutRows();
    void layoutFormView();

private:
    static std::shared_ptr<PeloraRowTemplate> makeOptionsModel(std::optional<QStringList> options);

    std::shared_ptr<PeloraRowTemplate> m_options;
    std::optional<QStringList> m_arrOptions;
    Rows m_peloraRows;
    std::optional<QList<FormBuilderModel>> m_peloraBuilderModel;
    QString m_submitButtonTitle = QStringLiteral("Submit");
    QLabel *m_titleLabel = nullptr;
    PeloraButton *m_submitButton = nullptr;
    PeloraFormView *m_peloraFormView = nullptr;
};
