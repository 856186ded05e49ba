#include "PeloraFormBuilder.h"

#include "Constants.h"
#include "FormBuilderViewModel.h"
#include "LocalizationTable.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInputModel.h"
#include "PeloraFormView.h"
#include "PeloraLabel.h"

namespace {

const char *const viewTagProperty = "viewTag";

bool isOptionsTitle(const std::shared_ptr<PeloraRowTemplate> &row)
{
    const std::shared_ptr<PeloraRowHeaderTemplate> header = row ? row->rowHeader() : nullptr;
    return header && header->title() == Constants::BuilderRows::options();
}

} // namespace

PeloraFormBuilder::PeloraFormBuilder(Rows peloraRows, QWidget *parent)
    : PeloraScrollView(parent), m_options(makeOptionsModel(std::nullopt)), m_peloraRows(std::move(peloraRows))
{
    setObjectName(QStringLiteral("peloraFormBuilder"));
    layoutFormView();
    PeloraFormView *stack = peloraFormView();
    stack->addArrangedSubview(titleLabel());
    layoutRows();
    stack->addArrangedSubview(submitButton());
    auto *spacer = new QWidget(stack);
    spacer->setObjectName(QStringLiteral("formSpacer"));
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    stack->addArrangedSubview(spacer);
}

std::shared_ptr<PeloraRowTemplate> PeloraFormBuilder::makeOptionsModel(std::optional<QStringList> options)
{
    return std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderOptionsTextView,
                                             Constants::BuilderRows::options(), std::move(options), std::nullopt,
                                             std::nullopt, textValue(PeloraSwitchValues::no));
}

QLabel *PeloraFormBuilder::titleLabel()
{
    if (!m_titleLabel) {
        auto *label = new PeloraLabel(peloraFormView());
        label->setObjectName(QStringLiteral("titleLabel"));
        QFont font;
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        label->setText(localizedString(QStringLiteral("Create row")));
        m_titleLabel = label;
    }
    return m_titleLabel;
}

PeloraButton *PeloraFormBuilder::submitButton()
{
    if (!m_submitButton) {
        auto *button = new PeloraButton(peloraFormView());
        button->setObjectName(QStringLiteral("submitButton"));
        button->setTitleText(m_submitButtonTitle);
        button->setFixedHeight(44);
        QPointer<PeloraFormBuilder> self = this;
        button->buttonPressedAction = [self] {
            if (self)
                self->submitTapped();
        };
        m_submitButton = button;
    }
    return m_submitButton;
}

PeloraFormView *PeloraFormBuilder::peloraFormView()
{
    if (!m_peloraFormView)
        m_peloraFormView = new PeloraFormView;
    return m_peloraFormView;
}

void PeloraFormBuilder::setSubmitButtonTitle(const QString &title)
{
    m_submitButtonTitle = title;
    submitButton()->setTitleText(title);
}

void PeloraFormBuilder::layoutFormView()
{
    // As wide as the view, as tall as its rows: it scrolls vertically only.
    setWidget(peloraFormView());
}

void PeloraFormBuilder::layoutRows()
{
    PeloraFormView *stack = peloraFormView();
    QPointer<PeloraFormBuilder> self = this;
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        // Only pickers report their values, so only the kind row reports changes.
        if (auto *model = dynamic_cast<PeloraFormModel *>(row.get())) {
            if (auto *input = dynamic_cast<PeloraFormRowInputModel *>(model->inputType().get())) {
                input->setSelectedValue([self](const std::optional<QString> &value) {
                    if (self)
                        self->onInputTypeChanged(value);
                });
            }
        }
        auto *view = new PeloraFormRow(row, stack);
        view->setObjectName(QStringLiteral("peloraFormRow:%1").arg(index++));
        stack->addArrangedSubview(view);
    }
}

void PeloraFormBuilder::onInputTypeChanged(const std::optional<QString> &value)
{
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
    if (input && !input->pickerOptions()) {
        if (const std::optional<QString> typed = input->checkedInValue())
            input->setPickerOptions(FormBuilderViewModel::splitOptions(*typed));
    }
    PeloraFormView *stack = peloraFormView();
    auto *row = new PeloraFormRow(m_options, stack);
    row->setObjectName(QStringLiteral("optionsRow"));
    row->setProperty(viewTagProperty, optionsRowTag);
    m_peloraRows.append(m_options);
    // Just above the submit button and the spacer.
    stack->insertArrangedSubview(row, std::max(0, static_cast<int>(stack->arrangedSubviews().size()) - 2));
}

void PeloraFormBuilder::removeOptionsRow()
{
    for (QWidget *view : peloraFormView()->arrangedSubviews()) {
        if (view->property(viewTagProperty).toInt() == optionsRowTag)
            delete view;
    }
    m_peloraRows.removeIf(isOptionsTitle);
}

void PeloraFormBuilder::setArrOptions(std::optional<QStringList> arrOptions)
{
    m_arrOptions = std::move(arrOptions);
    if (!m_arrOptions)
        return;
    m_options = makeOptionsModel(m_arrOptions);
    removeOptionsRow();
    addOptionsRow();
}

QList<PeloraFormRow *> PeloraFormBuilder::formRows() const
{
    QList<PeloraFormRow *> rows;
    if (!m_peloraFormView)
        return rows;
    for (QWidget *view : m_peloraFormView->arrangedSubviews()) {
        if (auto *row = qobject_cast<PeloraFormRow *>(view))
            rows.append(row);
    }
    return rows;
}

PeloraFormRow *PeloraFormBuilder::optionsRow() const
{
    for (PeloraFormRow *row : formRows()) {
        if (row->property(viewTagProperty).toInt() == optionsRowTag)
            return row;
    }
    return nullptr;
}

void PeloraFormBuilder::collectRows()
{
    if (m_peloraBuilderModel)
        m_peloraBuilderModel->clear();
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input)
            continue;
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
    collectRows();
}
