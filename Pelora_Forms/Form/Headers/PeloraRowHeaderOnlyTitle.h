#pragma once

#include "PeloraFormRowHeaderView.h"
#include "PeloraHeaderUI.h"
#include "PeloraRowHeaderTemplate.h"

#include <memory>

class PeloraLabel;

// A header of one line: the title, followed by the mandatory mark when the
// header's own flag is exactly "Yes". Shows the model as it was when built.
class PeloraRowHeaderOnlyTitle : public PeloraFormRowHeaderView, public PeloraHeaderUI {
    Q_OBJECT
public:
    explicit PeloraRowHeaderOnlyTitle(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader, QWidget *parent = nullptr);

    // A space, a no-break space and a combining asterisk above it.
    static QString mandatoryMark();

    // Made on first use with the text "Test Title", which configure replaces.
    PeloraLabel *rowTitle();
    std::shared_ptr<PeloraRowHeaderTemplate> rowHeader() const { return m_rowHeader; }
    void setRowHeader(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader) { m_rowHeader = std::move(rowHeader); }

    void configure();

private:
    PeloraLabel *m_rowTitle = nullptr;
    std::shared_ptr<PeloraRowHeaderTemplate> m_rowHeader;
};
