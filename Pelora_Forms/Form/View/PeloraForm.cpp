#include "PeloraForm.h"

#include "PeloraButton.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormView.h"
#include "PeloraInputUI.h"
#include "PeloraLabel.h"
#include "PeloraSwitchValues.h"

namespace {

// Rows of these kinds can never hold a value, yet an imported template may
// mark any row mandatory: enforcing the flag on them would block the form
// for good, so it is not.
bool neverHoldsValue(std::optional<PeloraRowInputTypes> kind)
{
    return kind == PeloraRowInputTypes::MasterDetail || kind == PeloraRowInputTypes::MasterDetailSimple ||
           kind == PeloraRowInputTypes::GoogleSignIn;
}

// A value of any characters fills a row (a single space too). A signature
// keeps only its drawing, so the drawing fills it.
bool isFilled(const PeloraRowInputTemplate &input)
{
    const std::optional<QString> value = input.checkedInValue();
    if (value && !value->isEmpty())
        return true;
    if (input.formType() == PeloraRowInputTypes::Signature) {
        const std::optional<QImage> drawing = input.image();
        return drawing && !drawing->isNull();
    }
    return false;
}

} // namespace

PeloraForm::PeloraForm(Rows peloraRows, bool hasAuxilarySubmit, QWidget *parent)
    : PeloraScrollView(parent), m_peloraRows(std::move(peloraRows)), m_hasAuxilarySubmit(hasAuxilarySubmit)
{
    setObjectName(QStringLiteral("peloraForm"));
    pinFormView();
    PeloraFormView *stack = peloraFormView();
    stack->addArrangedSubview(titleLabel());
    buildRows();
    if (m_hasAuxilarySubmit)
        stack->addArrangedSubview(auxilarySubmitButton());
    stack->addArrangedSubview(submitButton());
    // Takes whatever height is left below the buttons when the form is
    // shorter than the screen.
    auto *spacer = new QWidget(stack);
    spacer->setObjectName(QStringLiteral("formSpacer"));
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    stack->addArrangedSubview(spacer);
}

QLabel *PeloraForm::titleLabel()
{
    if (!m_titleLabel) {
        auto *label = new PeloraLabel(peloraFormView());
        label->setObjectName(QStringLiteral("titleLabel"));
        QFont font;
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        label->setText(QStringLiteral("Pelora Form"));
        m_titleLabel = label;
    }
    return m_titleLabel;
}

PeloraButton *PeloraForm::makeButton(const QString &title, void (PeloraForm::*handler)())
{
    auto *button = new PeloraButton(peloraFormView());
    button->setTitleText(title);
    QPointer<PeloraForm> self = this;
    button->buttonPressedAction = [self, handler] {
        if (self)
            (self->*handler)();
    };
    button->setFixedHeight(44);
    return button;
}

PeloraButton *PeloraForm::submitButton()
{
    if (!m_submitButton) {
        m_submitButton = makeButton(m_submitButtonTitle, &PeloraForm::submit);
        m_submitButton->setObjectName(QStringLiteral("submitButton"));
    }
    return m_submitButton;
}

PeloraButton *PeloraForm::auxilarySubmitButton()
{
    if (!m_auxilarySubmitButton) {
        m_auxilarySubmitButton = makeButton(m_auxilarySubmitButtonTitle, &PeloraForm::auxilarySubmit);
        m_auxilarySubmitButton->setObjectName(QStringLiteral("auxilarySubmitButton"));
        // Shown only when the form was built with it.
        if (!m_hasAuxilarySubmit)
            m_auxilarySubmitButton->hide();
    }
    return m_auxilarySubmitButton;
}

PeloraFormView *PeloraForm::peloraFormView()
{
    if (!m_peloraFormView)
        m_peloraFormView = new PeloraFormView;
    return m_peloraFormView;
}

void PeloraForm::setSubmitButtonTitle(const QString &title)
{
    m_submitButtonTitle = title;
    submitButton()->setTitleText(title);
}

void PeloraForm::setAuxilarySubmitButtonTitle(const QString &title)
{
    m_auxilarySubmitButtonTitle = title;
    auxilarySubmitButton()->setTitleText(title);
}

void PeloraForm::pinFormView()
{
    // The content follows the width of the view (the window resizes) and
    // grows downwards with its rows.
    setWidget(peloraFormView());
}

void PeloraForm::buildRows()
{
    PeloraFormView *stack = peloraFormView();
    QPointer<PeloraForm> self = this;
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &rowTemplate : m_peloraRows) {
        auto *row = new PeloraFormRow(rowTemplate, stack);
        row->setObjectName(QStringLiteral("peloraFormRow:%1").arg(index++));
        stack->addArrangedSubview(row);
        PeloraInputUI *control = row->rowInputView()->inputControl();
        if (!control)
            continue;
        control->setNavigationCallBack([self](const std::optional<QString> &title) {
            if (self && title && self->navigationCallBack)
                self->navigationCallBack(*title);
        });
        control->setImageSelected([self] {
            if (self && self->imageSelected)
                self->imageSelected();
        });
    }
}

QList<PeloraFormRow *> PeloraForm::formRows() const
{
    QList<PeloraFormRow *> rows;
    if (!m_peloraFormView)
        return rows;
    rows.reserve(m_peloraRows.size());
    for (QWidget *view : m_peloraFormView->arrangedSubviews()) {
        if (auto *row = qobject_cast<PeloraFormRow *>(view))
            rows.append(row);
    }
    return rows;
}

void PeloraForm::submit()
{
    readRows(submitAction);
}

void PeloraForm::auxilarySubmit()
{
    readRows(auxilarySubmitAction);
}

void PeloraForm::readRows(const SubmitAction &action)
{
    if (m_peloraPDFModel)
        m_peloraPDFModel->clear();
    if (hasMissingMandatoryRows())
        return;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input)
            continue;
        const std::optional<QString> value = input->checkedInValue();
        const std::optional<QImage> image = input->image();
        const std::optional<QList<QImage>> attachments = input->imageAttachments();
        if (!value && !image && !attachments)
            continue;
        const std::shared_ptr<PeloraRowHeaderTemplate> header = row->rowHeader();
        PDFModel model(header ? header->title().value_or(QString()) : QString(), value.value_or(QString()));
        model.image = image;
        model.video = input->videoData();
        model.imageAssets = attachments;
        if (!m_peloraPDFModel)
            m_peloraPDFModel.emplace();
        m_peloraPDFModel->append(std::move(model));
    }
    // Copies: the action may start another submit or discard the form.
    const SubmitAction run = action;
    const std::optional<QList<PDFModel>> models = m_peloraPDFModel;
    if (run)
        run(models);
}

bool PeloraForm::hasMissingMandatoryRows()
{
    const QString yes = textValue(PeloraSwitchValues::yes);
    bool missing = false;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input || input->isMandatory() != yes || neverHoldsValue(input->formType()))
            continue;
        if (!isFilled(*input)) {
            missing = true;
            break;
        }
    }
    if (missing && showMandatoyAlert) {
        const std::function<void()> alert = showMandatoyAlert;
        alert();
    }
    return missing;
}
