/*
 * Lays out the given rows under a title and collects their values when its button is pressed, or
 * Return is hit in a text field. submitTapped rebuilds peloraBuilderModel from the row models
 * themselves, skipping rows with neither a value nor a picture, then hands it to submitAction.
 */
#include "PeloraTemplateNameForm.h"

#include "LocalizationTable.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"

#include <QLineEdit>

PeloraTemplateNameForm::PeloraTemplateNameForm(Rows peloraRows, QWidget *parent)
    : PeloraFormScrollView(std::move(peloraRows), localizedString(QStringLiteral("Enter template name")), parent)
{
    setObjectName(QStringLiteral("peloraTemplateNameForm"));
    buildRows();
    finishLayout();
}

std::shared_ptr<PeloraFormModel> PeloraTemplateNameForm::textRow(const QString &title, PeloraRowInputTypes kind,
                                                                 const std::optional<QString> &value)
{
    // Only a given value is written; without one, the row starts with no value and is skipped at
    // submit until typed into.
    auto row = std::make_shared<PeloraFormModel>(kind, title);
    if (value)
        row->inputType()->setCheckedInValue(value);
    return row;
}

void PeloraTemplateNameForm::buildRows()
{
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        PeloraFormRow *view = addRow(row, index++);
        // Return in a text row confirms, as the button does (with its press).
        if (auto *field = qobject_cast<QLineEdit *>(view->rowInputView()->control())) {
            // Clicking the button keeps one path for both ways of confirming, press feedback
            // included.
            connect(field, &QLineEdit::returnPressed, this, [this] { submitButton()->click(); });
        }
    }
}

QWidget *PeloraTemplateNameForm::firstInputControl() const
{
    for (PeloraFormRow *row : formRows()) {
        if (QWidget *control = row->rowInputView()->control())
            return control;
    }
    return nullptr;
}

void PeloraTemplateNameForm::submitTapped()
{
    // Cleared, not reset: once a press has collected anything, the model stays present. A later
    // press with no values therefore hands on an empty list, not none.
    if (m_peloraBuilderModel)
        m_peloraBuilderModel->clear();
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input || (!input->checkedInValue() && !input->image()))
            continue;
        const std::shared_ptr<PeloraRowHeaderTemplate> header = row->rowHeader();
        FormBuilderModel record;
        record.title = header ? header->title() : std::nullopt;
        record.checkedInValue = input->checkedInValue();
        if (!m_peloraBuilderModel)
            m_peloraBuilderModel.emplace();
        m_peloraBuilderModel->append(std::move(record));
    }
    // Copies: the action may close the screen that owns this form.
    const SubmitAction run = submitAction;
    const std::optional<QList<FormBuilderModel>> records = m_peloraBuilderModel;
    if (run)
        run(records);
}
