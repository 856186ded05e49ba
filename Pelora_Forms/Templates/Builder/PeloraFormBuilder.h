#pragma once

#include "FormBuilderModel.h"
#include "PeloraFormScrollView.h"
#include "PeloraRowTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PeloraFormRow;

// The scrolling form with which a person defines one row of a template:
// "Create row", the rows it is given (title, mandatory switch, input kind),
// an "Options" row that comes and goes with the chosen kind, and the submit
// button. A submit hands one FormBuilderModel per row that holds a value, in
// row order ("Options" last when shown), to submitAction. While the
// "Options" row shows, its model is the last of peloraRows and its view is
// among formRows.
class PeloraFormBuilder : public PeloraFormScrollView {
    Q_OBJECT
public:
    using SubmitAction = std::function<void(const std::optional<QList<FormBuilderModel>> &)>;

    // The tag of the "Options" row view, the only tagged row.
    static constexpr int optionsRowTag = 1;

    explicit PeloraFormBuilder(Rows peloraRows, QWidget *parent = nullptr);

    // Runs at the end of every submit; set by the owner.
    SubmitAction submitAction;

    // The model of the "Options" row (kind FormBuilderOptionsTextView). It
    // outlives the row's view, so options typed earlier come back with it.
    std::shared_ptr<PeloraRowTemplate> options() const { return m_options; }
    std::optional<QStringList> arrOptions() const { return m_arrOptions; }
    // A list: a new "Options" row model with these options, shown at once.
    // None changes nothing else.
    void setArrOptions(std::optional<QStringList> arrOptions);

    // Absent until a submit collects a value; emptied at each submit.
    const std::optional<QList<FormBuilderModel>> &peloraBuilderModel() const { return m_peloraBuilderModel; }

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
    void submitPressed() override { submitTapped(); }

private:
    static std::shared_ptr<PeloraRowTemplate> makeOptionsModel(std::optional<QStringList> options);

    std::shared_ptr<PeloraRowTemplate> m_options;
    std::optional<QStringList> m_arrOptions;
    std::optional<QList<FormBuilderModel>> m_peloraBuilderModel;
};
