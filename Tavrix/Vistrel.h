#pragma once

#include "CellNibs.h"
#include "Console.h"
#include "DynamicDataCell.h"
#include "ListTableView.h"
#include "ListTableViewDataSource.h"
#include "ListTableViewDelegate.h"
#include "ListViewDragDelegate.h"
#include "ListViewDropDelegate.h"
#include "Model/ListUIModel.h"
#include "Model/ListViewModelProtocol.h"
#include "VistrelBase.h"

#include <QList>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Tavrix {

// The generic table list: the rows of a view model, each in a cell of class
// T, with taps, row actions and drag-and-drop reordering reported to
// closures the embedding screen sets.
//
//   auto *list = new Vistrel<CardCell>(std::make_shared<ListViewModel>());
//   list->selectedCallback = [](const ListUIModelPtr &row) { ... };
//   list->deleteAction = [](const IndexPath &path) { ... };
//   ... put it in the screen, then to show rows:
//   list->viewModel()->setOutputModel(rows);
//   list->configureTable();
//   list->listReload();
//
// T is a widget implementing DynamicDataCell; its cells are built by the
// builder registered in CellNibs under T's plain class name or, when there
// is none, by T(QWidget *parent). U is the row class: ListUIModel or a class
// derived from it.
template <typename T, typename U = ListUIModel>
requires std::derived_from<T, QWidget> && std::derived_from<T, DynamicDataCell<typename T::DataType>> &&
    std::derived_from<U, ListUIModel>
class Vistrel : public VistrelBase {
public:
    using Row = std::shared_ptr<U>;
    using Rows = QList<Row>;

    explicit Vistrel(std::shared_ptr<ListViewModelProtocol> viewModel, QWidget *parent = nullptr)
        : VistrelBase(parent), m_viewModel(std::move(viewModel))
    {
    }

    // The tapped row: the very object the view model gave.
    std::function<void(const Row &row)> selectedCallback;
    // The whole list in its new order, after a row was moved by drag and drop.
    std::function<void(const Rows &rows)> orderedData;

    std::shared_ptr<ListViewModelProtocol> viewModel() const { return m_viewModel; }
    void setViewModel(std::shared_ptr<ListViewModelProtocol> viewModel) { m_viewModel = std::move(viewModel); }

    // The screen's current rows: the view model's at the last configureTable,
    // in the order the last move left them.
    const std::optional<Rows> &data() const { return m_data; }
    void setData(std::optional<Rows> rows) { m_data = std::move(rows); }

    std::shared_ptr<ListTableViewDataSource<T, U>> listDataSource;

    void configureTable() override
    {
        ListTableView *table = listTableView();
        const QString identifier = ListTableViewDataSource<T, U>::reuseIdentifier();
        table->registerCell(identifier, nib(identifier));
        listDataSource = std::make_shared<ListTableViewDataSource<T, U>>(weakSelf<ListDataSource>());
        m_data = m_viewModel ? asRows(m_viewModel->outputModel()) : std::nullopt;
        listDataSource->setDataSource(m_data);
        table->setRowHeight(ListTableView::automaticDimension);
        const QList<ListUIModelPtr> rows = m_data ? asBaseRows(*m_data) : QList<ListUIModelPtr>();
        listDelegate = std::make_shared<ListTableViewDelegate>(weakSelf<ListDelegates>(), rows);
        listDragDelegate = std::make_shared<ListViewDragDelegate>(weakSelf<DragDelegates>(), rows);
        listDropDelegate = std::make_shared<ListViewDropDelegate>(weakSelf<DropDelegates>(), rows);
        table->setDragInteractionEnabled(true);
        table->setDataSource(listDataSource);
        table->setDelegate(listDelegate);
        table->setDragDelegate(listDragDelegate);
        table->setDropDelegate(listDropDelegate);
        table->setBackgroundColor(Qt::white);
    }

    void didSelectRow(const IndexPath &indexPath) override
    {
        if (!listDataSource || !listDataSource->dataSource())
            return;
        const Rows &rows = *listDataSource->dataSource();
        if (indexPath.row < 0 || indexPath.row >= rows.size())
            return;
        const Row row = rows.at(indexPath.row);
        const auto callback = selectedCallback;
        if (callback)
            callback(row);
    }

    void didUpdateData(const QList<ListUIModelPtr> &rows) override
    {
        const std::optional<Rows> typed = asRows(rows);
        if (!typed)
            return;
        m_data = typed;
        if (listDataSource)
            listDataSource->setDataSource(typed);
        listTableView()->reloadData();
        Console::print(QStringLiteral("Updated data array ") + describeRows(rows));
        const auto callback = orderedData;
        if (callback)
            callback(*typed);
    }

    bool didReceiveRow(const ListUIModelPtr &row, const IndexPath &indexPath) override
    {
        const Row typed = std::dynamic_pointer_cast<U>(row);
        if (!typed || !listDataSource)
            return false;
        Rows shown = listDataSource->dataSource().value_or(Rows());
        const int position = std::clamp(indexPath.row, 0, static_cast<int>(shown.size()));
        shown.insert(position, typed);
        Rows mine = m_data.value_or(Rows());
        mine.insert(std::clamp(position, 0, static_cast<int>(mine.size())), typed);
        m_data = mine;
        listDataSource->setDataSource(shown);
        listTableView()->insertRows({IndexPath{0, position}});
        return true;
    }

private:
    static CellNibs::Builder nib(const QString &identifier)
    {
        if (CellNibs::Builder builder = CellNibs::nib(identifier))
            return builder;
        if constexpr (std::is_constructible_v<T, QWidget *>)
            return [](QWidget *parent) -> QWidget * { return new T(parent); };
        else
            return {};
    }

    // The rows as U, or absent when one of them is not a U.
    static std::optional<Rows> asRows(const std::optional<QList<ListUIModelPtr>> &rows)
    {
        if (!rows)
            return std::nullopt;
        if constexpr (std::is_same_v<U, ListUIModel>) {
            return rows;
        } else {
            Rows typed;
            typed.reserve(rows->size());
            for (const ListUIModelPtr &row : *rows) {
                Row cast = std::dynamic_pointer_cast<U>(row);
                if (!cast) {
                    qWarning("Tavrix: a row is not of the list's row class; the list shows no rows");
                    return std::nullopt;
                }
                typed.append(std::move(cast));
            }
            return typed;
        }
    }

    static QList<ListUIModelPtr> asBaseRows(const Rows &rows)
    {
        if constexpr (std::is_same_v<U, ListUIModel>) {
            return rows;
        } else {
            QList<ListUIModelPtr> base;
            base.reserve(rows.size());
            for (const Row &row : rows)
                base.append(row);
            return base;
        }
    }

    std::shared_ptr<ListViewModelProtocol> m_viewModel;
    std::optional<Rows> m_data;
};

} // namespace Tavrix
