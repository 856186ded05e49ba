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

private:
    PeloraFormRowHeader *m_rowHeaderView;
    PeloraFormRowInput *m_rowInputView;
};
