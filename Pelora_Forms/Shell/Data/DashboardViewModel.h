#pragma once

#include "GridViewModelProtocol.h"
#include "PeloraGridModel.h"

#include <QList>

#include <optional>

// The tiles of the forms dashboard, read from the database when it is made:
// "All Forms" with the number of all saved forms, then one tile per template
// name in code-point order with the number of forms saved from exactly that
// template. Only counts are read, never the forms themselves.
class DashboardViewModel : public Tessary::GridViewModelProtocol<PeloraGridModel> {
public:
    DashboardViewModel();

    std::optional<QList<PeloraGridModel>> outputModel() const override { return m_outputModel; }
    void setOutputModel(std::optional<QList<PeloraGridModel>> outputModel) override
    {
        m_outputModel = std::move(outputModel);
    }

    // How many template names there are now (read afresh, not from the tiles).
    int templateCount() const;
    // How many template tiles were read, without reading again.
    int templateTileCount() const;

private:
    std::optional<QList<PeloraGridModel>> m_outputModel;
};
