#pragma once

#include "GridUIModel.h"
#include "GridViewBase.h"
#include "GridViewModelProtocol.h"
#include "TessaryDynamicDataCell.h"

#include <QList>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace Tessary {

// The grid screen, embedded by its owner as a child screen: one Cell per tile
// of the view model's outputModel, in list order, each configured with its
// tile. A tap on a cell calls selectedCallback with that cell's tile.
template <typename Cell, typename Tile>
    requires GridUIModel<Tile> && std::derived_from<Cell, QWidget> && std::derived_from<Cell, DynamicDataCell<Tile>> &&
             std::constructible_from<Cell, QWidget *>
class GridView : public GridViewBase {
public:
    using ViewModel = GridViewModelProtocol<Tile>;

    explicit GridView(std::shared_ptr<ViewModel> viewModel, QWidget *parent = nullptr)
        : GridViewBase(parent), m_viewModel(std::move(viewModel))
    {
    }

    std::function<void(const std::optional<Tile> &)> selectedCallback;

    std::shared_ptr<ViewModel> viewModel() const { return m_viewModel; }
    // Shown from the next reloadGrid on.
    void setViewModel(std::shared_ptr<ViewModel> viewModel) { m_viewModel = std::move(viewModel); }

    Cell *cellAt(int index) const { return static_cast<Cell *>(cellWidgetAt(index)); }
    // The tiles shown, as read by the last reload.
    const QList<Tile> &tiles() const { return m_tiles; }

protected:
    int loadTiles() override
    {
        m_tiles.clear();
        if (m_viewModel)
            m_tiles = m_viewModel->outputModel().value_or(QList<Tile>());
        return static_cast<int>(m_tiles.size());
    }
    QWidget *makeCell(QWidget *parent) override { return new Cell(parent); }
    void configureCell(QWidget *cell, int index) override
    {
        static_cast<Cell *>(cell)->configure(std::optional<Tile>(m_tiles.at(index)));
    }
    void didSelectItem(int index) override
    {
        if (index < 0 || index >= m_tiles.size() || !selectedCallback)
            return;
        // Copies: the callback may replace itself or reload the grid.
        const auto callback = selectedCallback;
        const std::optional<Tile> tile = m_tiles.at(index);
        callback(tile);
    }

private:
    std::shared_ptr<ViewModel> m_viewModel;
    QList<Tile> m_tiles;
};

// The framework's own name for the grid screen.
template <typename Cell, typename Tile>
using Tessary = GridView<Cell, Tile>;

} // namespace Tessary
