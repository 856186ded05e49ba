/*
 * Shows the row-builder form and collects its values on submit. Rows come from the caller;
 * layoutRows adds each one and wires picker callbacks to onInputTypeChanged. When the kind becomes
 * "Options picker" or its multi-choice twin, an options row built from m_options is inserted just
 * above the submit button; it is tagged so that it can be found and removed again. On submit,
 * collectRows turns every row holding a value into a FormBuilderModel record and passes the list
 * to submitAction.
 */
#include "PeloraFormBuilder.h"

#include "Constants.h"
#include "LocalizationTable.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInputModel.h"
#include "PeloraFormView.h"
#include "PickerOptions.h"

namespace {

// Dynamic property that marks the options row's widget with optionsRowTag.
const char *const viewTagProperty = "viewTag";

// Finds the options row by its header title. A null row or header does not match.
bool isOptionsTitle(const std::shared_ptr<PeloraRowTemplate> &row)
{
    const std::shared_ptr<PeloraRowHeaderTemplate> header = row ? row->rowHeader() : nullptr;
    return header && header->title() == Constants::BuilderRows::options();
}

} // namespace

PeloraFormBuilder::PeloraFormBuilder(Rows peloraRows, QWidget *parent)
    : PeloraFormScrollView(std::move(peloraRows), localizedString(QStringLiteral("Create row")), parent),
      m_options(makeOptionsModel(std::nullopt))
{
    setObjectName(QStringLiteral("peloraFormBuilder"));
    // All rows are added before finishLayout completes the view.
    layoutRows();
    finishLayout();
}

std::shared_ptr<PeloraRowTemplate> PeloraFormBuilder::makeOptionsModel(std::optional<QStringList> options)
{
    return std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderOptionsTextView,
                                             Constants::BuilderRows::options(), std::move(options), std::nullopt,
                                             std::nullopt, textValue(PeloraSwitchValues::no));
}

void PeloraFormBuilder::layoutRows()
{
    // Callbacks hold a QPointer, so one that fires after the form is deleted does nothing.
    QPointer<PeloraFormBuilder> self = this;
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        // Only pickers report their values, so only the kind row reports changes.
        if (auto *model = dynamic_cast<PeloraFormModel *>(row.get())) {
            if (auto *input = dynamic_cast<PeloraFormRowInputModel *>(model->inputType().get())) {
                // Any row whose input is a PeloraFormRowInputModel gets the callback. Only the
                // kind picker reports values, so only it triggers onInputTypeChanged.
                input->setSelectedValue([self](const std::optional<QString> &value) {
                    if (self)
                        self->onInputTypeChanged(value);
                });
            }
        }
        addRow(row, index++);
    }
}

void PeloraFormBuilder::onInputTypeChanged(const std::optional<QString> &value)
{
    // Always removed first, so switching between the two choice kinds keeps exactly one options
    // row. Any other kind leaves none.
    removeOptionsRow();
    if (value == Constants::BuilderRows::optionsPicker() || value == Constants::BuilderRows::multiOptionsPicker())
        addOptionsRow();
}

void PeloraFormBuilder::addOptionsRow()
{
    // The row shows the options it was built with. Options typed before the
    // row went are still its value and will be saved: shown again, they are
    // what the person sees.
    const std::shared_ptr<PeloraRowInputTemplate> input = m_options->inputType();
    // When the model has no option list but has typed text, the list is rebuilt from that text, so
    // "Lorem, Ipsium" becomes ["Lorem", "Ipsium"].
    if (input && !input->pickerOptions()) {
        if (const std::optional<QString> typed = input->checkedInValue())
            input->setPickerOptions(PickerOptions::fromText(*typed));
    }
    PeloraFormView *stack = peloraFormView();
    auto *row = new PeloraFormRow(m_options, stack);
    row->setObjectName(QStringLiteral("optionsRow"));
    row->setProperty(viewTagProperty, optionsRowTag);
    // The model joins m_peloraRows so that collectRows will read it. Callers remove the old row
    // first, so it is not added twice.
    m_peloraRows.append(m_options);
    // Just above the submit button and the spacer.
    stack->insertArrangedSubview(row, std::max(0, static_cast<int>(stack->arrangedSubviews().size()) - 2));
}

void PeloraFormBuilder::removeOptionsRow()
{
    for (QWidget *view : peloraFormView()->arrangedSubviews()) {
        // Deleting the widget takes it out of the stack.
        if (view->property(viewTagProperty).toInt() == optionsRowTag)
            delete view;
    }
    // Removes every model whose header title is the options title.
    m_peloraRows.removeIf(isOptionsTitle);
}

void PeloraFormBuilder::setArrOptions(std::optional<QStringList> arrOptions)
{
    m_arrOptions = std::move(arrOptions);
    // With none, the current options row and its typed text stay as they are.
    if (!m_arrOptions)
        return;
    // A new model replaces m_options, so options typed earlier are dropped for the stored list.
    m_options = makeOptionsModel(m_arrOptions);
    removeOptionsRow();
    addOptionsRow();
}

PeloraFormRow *PeloraFormBuilder::optionsRow() const
{
    // The first tagged row, or null when no options row is shown.
    for (PeloraFormRow *row : formRows()) {
        if (row->property(viewTagProperty).toInt() == optionsRowTag)
            return row;
    }
    return nullptr;
}

void PeloraFormBuilder::collectRows()
{
    // Cleared rather than reset, so a later submit that collects nothing passes an empty list. The
    // list stays none only when nothing has ever been collected.
    if (m_peloraBuilderModel)
        m_peloraBuilderModel->clear();
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input)
            continue;
        // Rows with no text value, no image and no image attachments are left out entirely.
        if (!input->checkedInValue() && !input->image() && !input->imageAttachments())
            continue;
        const std::shared_ptr<PeloraRowHeaderTemplate> header = row->rowHeader();
        FormBuilderModel record;
        record.title = header ? header->title() : std::nullopt;
        record.checkedInValue = input->checkedInValue();
        record.options = input->pickerOptions();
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

void PeloraFormBuilder::submitTapped()
{
    // Collects the rows and runs the submit action in one step.
    collectRows();
}
