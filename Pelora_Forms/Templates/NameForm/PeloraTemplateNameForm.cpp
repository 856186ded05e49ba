/*
 * Builds a scrollable one-column form, stacked in this order: a title label, one row view per row
 * template handed in, a submit button and an expanding spacer. The form view holding the stack is
 * made on first access and set as the scroll view's widget. The label and button are also made on
 * first access, parented to that form view. Pressing the button, or Return in any row whose
 * control is a QLineEdit, runs submitTapped. submitTapped turns each row that holds a value or an
 * image into a FormBuilderModel record and hands the list to submitAction.
 */
#include "PeloraTemplateNameForm.h"

#include "LocalizationTable.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormView.h"
#include "PeloraLabel.h"

#include <QLineEdit>

PeloraTemplateNameForm::PeloraTemplateNameForm(Rows peloraRows, QWidget *parent)
    : PeloraScrollView(parent), m_peloraRows(std::move(peloraRows))
{
    setObjectName(QStringLiteral("peloraTemplateNameForm"));
    // The form view is made and set as the scroll widget first, so titleLabel and submitButton
    // below parent themselves to the view that is shown.
    layoutFormView();
    PeloraFormView *stack = peloraFormView();
    stack->addArrangedSubview(titleLabel());
    buildRows();
    stack->addArrangedSubview(submitButton());
    // The spacer takes whatever height is left over, so the title, rows and button stay packed at
    // the top.
    auto *spacer = new QWidget(stack);
    spacer->setObjectName(QStringLiteral("formSpacer"));
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    stack->addArrangedSubview(spacer);
}

// A value, when given, becomes the row's checked-in value; with none the row model is returned as
// constructed.
std::shared_ptr<PeloraFormModel> PeloraTemplateNameForm::textRow(const QString &title, PeloraRowInputTypes kind,
                                                                 const std::optional<QString> &value)
{
    auto row = std::make_shared<PeloraFormModel>(kind, title);
    if (value)
        row->inputType()->setCheckedInValue(value);
    return row;
}

QLabel *PeloraTemplateNameForm::titleLabel()
{
    // Made once; later calls return the same label, so a caller's setText after construction
    // replaces the localized default title.
    if (!m_titleLabel) {
        auto *label = new PeloraLabel(peloraFormView());
        label->setObjectName(QStringLiteral("titleLabel"));
        QFont font;
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        label->setText(localizedString(QStringLiteral("Enter template name")));
        m_titleLabel = label;
    }
    return m_titleLabel;
}

PeloraButton *PeloraTemplateNameForm::submitButton()
{
    if (!m_submitButton) {
        auto *button = new PeloraButton(peloraFormView());
        button->setObjectName(QStringLiteral("submitButton"));
        // setSubmitButtonTitle stores the title and also pushes it here, so the button shows it
        // whether it is set before or after the button exists.
        button->setTitleText(m_submitButtonTitle);
        button->setFixedHeight(44);
        // The press action holds only a guarded pointer: a press after the form is destroyed does
        // nothing.
        QPointer<PeloraTemplateNameForm> self = this;
        button->buttonPressedAction = [self] {
            if (self)
                self->submitTapped();
        };
        m_submitButton = button;
    }
    return m_submitButton;
}

PeloraFormView *PeloraTemplateNameForm::peloraFormView()
{
    if (!m_peloraFormView)
        m_peloraFormView = new PeloraFormView;
    return m_peloraFormView;
}

void PeloraTemplateNameForm::setSubmitButtonTitle(const QString &title)
{
    m_submitButtonTitle = title;
    submitButton()->setTitleText(title);
}

void PeloraTemplateNameForm::layoutFormView()
{
    // As wide as the view, as tall as its rows: it scrolls vertically only.
    setWidget(peloraFormView());
}

void PeloraTemplateNameForm::buildRows()
{
    PeloraFormView *stack = peloraFormView();
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        auto *view = new PeloraFormRow(row, stack);
        // Names follow row order from zero, e.g. three rows give "peloraFormRow:0" to
        // "peloraFormRow:2".
        view->setObjectName(QStringLiteral("peloraFormRow:%1").arg(index++));
        stack->addArrangedSubview(view);
        // Return in a text row confirms, as the button does (with its press).
        if (auto *field = qobject_cast<QLineEdit *>(view->rowInputView()->control())) {
            // The connection has this form as its context, so it ends when the form is destroyed.
            connect(field, &QLineEdit::returnPressed, this, [this] { submitButton()->click(); });
        }
    }
}

QList<PeloraFormRow *> PeloraTemplateNameForm::formRows() const
{
    QList<PeloraFormRow *> rows;
    // Before the form view exists there are no rows to report.
    if (!m_peloraFormView)
        return rows;
    for (QWidget *view : m_peloraFormView->arrangedSubviews()) {
        // Only PeloraFormRow subviews count; the title label, the button and the spacer are
        // skipped.
        if (auto *row = qobject_cast<PeloraFormRow *>(view))
            rows.append(row);
    }
    return rows;
}

QWidget *PeloraTemplateNameForm::firstInputControl() const
{
    // The first row, in stack order, whose input view has a control wins; with no rows or no
    // controls the result is nullptr.
    for (PeloraFormRow *row : formRows()) {
        if (QWidget *control = row->rowInputView()->control())
            return control;
    }
    return nullptr;
}

void PeloraTemplateNameForm::submitTapped()
{
    // Earlier records are dropped, so submitting twice never doubles them; after a first submit
    // the list stays present, even if empty.
    if (m_peloraBuilderModel)
        m_peloraBuilderModel->clear();
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        // A row with neither a checked-in value nor an image is skipped; an image-only row still
        // yields a record, but only its title and an empty value are kept.
        if (!input || (!input->checkedInValue() && !input->image()))
            continue;
        const std::shared_ptr<PeloraRowHeaderTemplate> header = row->rowHeader();
        FormBuilderModel record;
        record.title = header ? header->title() : std::nullopt;
        record.checkedInValue = input->checkedInValue();
        // The list becomes present only with its first record, so a first submit with nothing
        // filled in passes none rather than an empty list.
        if (!m_peloraBuilderModel)
            m_peloraBuilderModel.emplace();
        m_peloraBuilderModel->append(std::move(record));
    }
    // Copies: the action may close the screen that owns this form.
    const SubmitAction run = submitAction;
    const std::optional<QList<FormBuilderModel>> records = m_peloraBuilderModel;
    // With no action set, the records are still gathered and kept, and nothing else happens.
    if (run)
        run(records);
}
