/*
 * Builds a form's rows and buttons once, passes each row control's navigation and image events on
 * to the owner's callbacks, and turns a press of either button into a read of the row models.
 * buildRows runs before finishLayout, so the rows stand above the optional auxiliary button and
 * the submit button. Both buttons go through readRows with their own action. It clears the last
 * result, stops if a required row is empty, and otherwise collects one PDFModel per row that holds
 * a value, a picture or attachments.
 */
#include "PeloraForm.h"

#include "PeloraButton.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraInputUI.h"
#include "PeloraSwitchValues.h"

namespace {

// A value of any characters fills a row (a single space too). A signature
// keeps only its drawing, so the drawing fills it.
bool isFilled(const PeloraRowInputTemplate &input)
{
    // A value of "" counts as empty. For any kind other than a signature only the value is looked
    // at, so a picture alone fills nothing.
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
    : PeloraFormScrollView(std::move(peloraRows), QStringLiteral("Pelora Form"), parent),
      m_hasAuxilarySubmit(hasAuxilarySubmit)
{
    setObjectName(QStringLiteral("peloraForm"));
    buildRows();
    finishLayout(m_hasAuxilarySubmit ? auxilarySubmitButton() : nullptr);
}

PeloraButton *PeloraForm::auxilarySubmitButton()
{
    // Made on first use, so setAuxilarySubmitButtonTitle also works on a form built without the
    // button. There the button is made hidden and is never added to the stack.
    if (!m_auxilarySubmitButton) {
        m_auxilarySubmitButton = makeButton(m_auxilarySubmitButtonTitle, [this] { auxilarySubmit(); });
        m_auxilarySubmitButton->setObjectName(QStringLiteral("auxilarySubmitButton"));
        // Shown only when the form was built with it.
        if (!m_hasAuxilarySubmit)
            m_auxilarySubmitButton->hide();
    }
    return m_auxilarySubmitButton;
}

void PeloraForm::setAuxilarySubmitButtonTitle(const QString &title)
{
    m_auxilarySubmitButtonTitle = title;
    auxilarySubmitButton()->setTitleText(title);
}

void PeloraForm::buildRows()
{
    // Each callback holds the form weakly, so an event that fires after the form is gone does
    // nothing.
    QPointer<PeloraForm> self = this;
    int index = 0;
    for (const std::shared_ptr<PeloraRowTemplate> &rowTemplate : m_peloraRows) {
        PeloraFormRow *row = addRow(rowTemplate, index++);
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
    // The list is emptied, not reset. After one submit that read rows, a later submit that reads
    // none hands over an empty list rather than none.
    if (m_peloraPDFModel)
        m_peloraPDFModel->clear();
    // A missing required row ends the submit here. The action never runs, and peloraPDFModel stays
    // empty, or absent before any row was read.
    if (hasMissingMandatoryRows())
        return;
    for (const std::shared_ptr<PeloraRowTemplate> &row : m_peloraRows) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (!input)
            continue;
        const std::optional<QString> value = input->checkedInValue();
        const std::optional<QImage> image = input->image();
        const std::optional<QList<QImage>> attachments = input->imageAttachments();
        // Example: rows holding the value "x", nothing, and a picture give two models. The empty
        // row is left out, not kept as a blank entry.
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
        // A template may mark any row mandatory; rows that can never hold a
        // value would block the form for good, so the flag is not enforced.
        if (!input || input->isMandatory() != yes || !PeloraFormRow::canBeRequired(input->formType()))
            continue;
        // Stops at the first empty required row, so the alert runs once however many rows are
        // empty.
        if (!isFilled(*input)) {
            missing = true;
            break;
        }
    }
    if (missing && showMandatoyAlert) {
        // The copy keeps the callable alive if the alert replaces showMandatoyAlert while it runs.
        const std::function<void()> alert = showMandatoyAlert;
        alert();
    }
    return missing;
}
