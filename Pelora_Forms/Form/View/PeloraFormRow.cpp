#include "PeloraFormRow.h"

#include "PeloraFormRowHeader.h"
#include "PeloraFormRowInput.h"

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
    // title names them on screen.
    const std::optional<QString> title =
        rowTemplate && rowTemplate->rowHeader() ? rowTemplate->rowHeader()->title() : std::nullopt;
    if (QWidget *control = m_rowInputView->control(); control && title && !title->isEmpty()) {
        QList<QWidget *> named = control->findChildren<QWidget *>();
        named.prepend(control);
        for (QWidget *widget : named)
            if (widget->accessibleName().isEmpty() && (widget == control || widget->focusPolicy() != Qt::NoFocus))
                widget->setAccessibleName(*title);
    }
}
