#pragma once

#include "PeloraFormRowHeaderView.h"
#include "PeloraHeaderUI.h"
#include "PeloraRowHeaderTemplate.h"

#include <memory>

class PeloraLabel;

// A header of two lines, title over subtitle. It never shows the mandatory
// mark. Shows the model as it was when built.
class PeloraRowHeaderWithSubtitle : public PeloraFormRowHeaderView, public PeloraHeaderUI {
    Q_OBJECT
public:
    explicit PeloraRowHeaderWithSubtitle(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader, QWidget *parent = nullptr);

    // Made on first use with "Test Title" and "Test sub Title".
    PeloraLabel *rowTitle();
    PeloraLabel *rowSubTitle();
    std::shared_ptr<PeloraRowHeaderTemplate> rowHeader() const { return m_rowHeader; }
    void setRowHeader(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader) { m_rowHeader = std::move(rowHeader); }

    void configure();

private:
    PeloraLabel *m_rowTitle = nullptr;
    PeloraLabel *m_rowSubTitle = nullptr;
    std::shared_ptr<PeloraRowHeaderTemplate> m_rowHeader;
};
