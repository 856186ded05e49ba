#pragma once

#include "PeloraFormRowHeaderView.h"
#include "PeloraRowHeaderTemplate.h"

#include <memory>

// The header part of a form row: a thin separator line above the header view
// that the factory picks for the model. Without a header view (no model, no
// header kind) it stays empty: no line, no text.
class PeloraFormRowHeader : public PeloraFormRowHeaderView {
    Q_OBJECT
public:
    explicit PeloraFormRowHeader(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader, QWidget *parent = nullptr);

    // Made on first use: 0.5 high (one device pixel), light grey.
    QWidget *headerBorder();
    // The header view the factory made, or null.
    QWidget *headerContent() const { return m_headerContent; }

protected:
    void setUp(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader);

private:
    QWidget *m_headerBorder = nullptr;
    QWidget *m_headerContent = nullptr;
};
