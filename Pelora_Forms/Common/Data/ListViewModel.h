#pragma once

#include "Tavrix/Model/ListUIModel.h"
#include "Tavrix/Model/ListViewModelProtocol.h"

#include <QList>

#include <optional>

// The rows an app list screen hands to its table list: outputModel, in
// display order. No logic: the screen writes the rows, the list reads them
// at its next configureTable(). A new one holds the empty list, never none.
class ListViewModel : public Tavrix::ListViewModelProtocol {
public:
    std::optional<QList<Tavrix::ListUIModelPtr>> outputModel() const override;
    void setOutputModel(std::optional<QList<Tavrix::ListUIModelPtr>> outputModel) override;

private:
    std::optional<QList<Tavrix::ListUIModelPtr>> m_outputModel = QList<Tavrix::ListUIModelPtr>();
};
