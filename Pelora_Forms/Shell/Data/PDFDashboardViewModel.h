#pragma once

#include "GridViewModelProtocol.h"
#include "PeloraGridModel.h"

#include <QList>

#include <optional>

// The tiles of the PDF dashboard, read from the PDF folder tree when it is
// made: one tile per folder in code-point order with the number of its PDF
// files. No folder gives no list at all (absent, not empty).
class PDFDashboardViewModel : public Tessary::GridViewModelProtocol<PeloraGridModel> {
public:
    PDFDashboardViewModel();

    std::optional<QList<PeloraGridModel>> outputModel() const override { return m_outputModel; }
    void setOutputModel(std::optional<QList<PeloraGridModel>> outputModel) override
    {
        m_outputModel = std::move(outputModel);
    }

    // How many files all PDF folders hold together now (read afresh).
    int pdfCount() const;

private:
    std::optional<QList<PeloraGridModel>> m_outputModel;
};
