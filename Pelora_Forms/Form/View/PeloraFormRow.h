#pragma once

#include "PeloraFormRowView.h"
#include "PeloraRowTemplate.h"

#include <memory>

class PeloraFormRowHeader;
class PeloraFormRowInput;

// One form row: its header above its input control, both made from the row
// model once, when the row is built.
class PeloraFormRow : public PeloraFormRowView {
    Q_OBJECT
public:
    explicit PeloraFormRow(const std::shared_ptr<PeloraRowTemplate> &rowTemplate, QWidget *parent = nullptr);

    PeloraFormRowHeader *rowHeaderView() const { return m_rowHeaderView; }
    PeloraFormRowInput *rowInputView() const { return m_rowInputView; }

    // Rows of the kinds that can never hold a value (navigation rows, the
    // sign-in row) are never required, whatever their mandatory flag says.
    static bool canBeRequired(std::optional<PeloraRowInputTypes> kind);
    // The row must be filled before its form is kept: mandatory "Yes" on a
    // kind that can be. Its controls are described as "Required".
    static bool isRequired(const std::shared_ptr<PeloraRowTemplate> &rowTemplate);

private:
    PeloraFormRowHeader *m_rowHeaderView;
    PeloraFormRowInput *m_rowInputView;
};
