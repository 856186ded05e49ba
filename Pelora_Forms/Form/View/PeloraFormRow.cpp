#include "PeloraFormRow.h"

#include "PeloraFormRowHeader.h"
#include "PeloraFormRowInput.h"

PeloraFormRow::PeloraFormRow(const std::shared_ptr<PeloraRowTemplate> &rowTemplate, QWidget *parent)
    : PeloraFormRowView(parent),
      m_rowHeaderView(new PeloraFormRowHeader(rowTemplate ? rowTemplate->rowHeader() : nullptr, this)),
      m_rowInputView(new PeloraFormRowInput(rowTemplate ? rowTemplate->inputType() : nullptr, this))
{
    setObjectName(QStringLiteral("peloraFormRow"));
    addArrangedSubview(m_rowHeaderView);
    addArrangedSubview(m_rowInputView);
}
