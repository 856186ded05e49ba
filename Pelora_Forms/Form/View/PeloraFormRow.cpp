/*
 * Builds one row, header above input, from a row model and labels its controls for screen readers.
 * The two static checks decide which rows a form treats as required. A null row model still gives
 * a row, with its header and input made from null models.
 */
#include "PeloraFormRow.h"

#include "LocalizationTable.h"
#include "PeloraFormRowHeader.h"
#include "PeloraFormRowInput.h"
#include "PeloraInputUI.h"
#include "PeloraSwitchValues.h"

#include <QList>

PeloraFormRow::PeloraFormRow(const std::shared_ptr<PeloraRowTemplate> &rowTemplate, QWidget *parent)
    : PeloraFormRowView(parent),
      m_rowHeaderView(new PeloraFormRowHeader(rowTemplate ? rowTemplate->rowHeader() : nullptr, this)),
      m_rowInputView(new PeloraFormRowInput(rowTemplate ? rowTemplate->inputType() : nullptr, this))
{
    setObjectName(QStringLiteral("peloraFormRow"));
    addArrangedSubview(m_rowHeaderView);
    addArrangedSubview(m_rowInputView);
    // A screen reader names the row's controls by the row's title, as the
    // title names them on screen, and says when the row must be filled (the
    // mark beside the title).
    const std::optional<QString> title =
        rowTemplate && rowTemplate->rowHeader() ? rowTemplate->rowHeader()->title() : std::nullopt;
    const bool required = isRequired(rowTemplate);
    QWidget *control = m_rowInputView->control();
    // A row without a control keeps its header but gets no accessible names.
    if (!control)
        return;
    if (PeloraInputUI *input = m_rowInputView->inputControl(); input && title && !title->isEmpty())
        input->setAccessibleTitle(*title);
    // The control and each focusable part inside it take the title and the "Required" note, but
    // only where they have none of their own.
    QList<QWidget *> parts = control->findChildren<QWidget *>();
    parts.prepend(control);
    for (QWidget *widget : parts) {
        if (widget != control && widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (widget->accessibleName().isEmpty() && title && !title->isEmpty())
            widget->setAccessibleName(*title);
        if (required && widget->accessibleDescription().isEmpty())
            widget->setAccessibleDescription(localizedString(QStringLiteral("Required")));
    }
}

bool PeloraFormRow::canBeRequired(std::optional<PeloraRowInputTypes> kind)
{
    // A row with no kind is none of the three, so it can be required.
    return kind != PeloraRowInputTypes::MasterDetail && kind != PeloraRowInputTypes::MasterDetailSimple &&
           kind != PeloraRowInputTypes::GoogleSignIn;
}

bool PeloraFormRow::isRequired(const std::shared_ptr<PeloraRowTemplate> &rowTemplate)
{
    const std::shared_ptr<PeloraRowInputTemplate> input = rowTemplate ? rowTemplate->inputType() : nullptr;
    // The mandatory flag is text. The row is required only when that text equals the text of
    // PeloraSwitchValues::yes exactly.
    return input && input->isMandatory() == textValue(PeloraSwitchValues::yes) && canBeRequired(input->formType());
}
