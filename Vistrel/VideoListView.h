#pragma once

#include "PagedTableView.h"
#include "VideoListViewBase.h"
#include "VistrelDynamicDataCell.h"
#include "VistrelListTableViewDataSource.h"
#include "VistrelListTableViewDelegate.h"
#include "VistrelListUIModel.h"

#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>

namespace Vistrel {

// The video list screen: one row per window height, paged, each row a T
// configured with its row of the view model's outputModel. T is a cell
// widget class (with Q_OBJECT: its class name is its reuse identifier); U,
// the row type, names the kind of list and is not otherwise used.
//
// Use: make it with the view model, set selectedCallback, embed it; to
// refresh, set the view model's outputModel, configureTable(), listReload().
template <typename T, typename U>
requires std::derived_from<T, QWidget> && std::derived_from<T, DynamicDataCell<typename T::DataType>> &&
    std::constructible_from<T, QWidget *> && std::derived_from<U, ListUIModel>
class VideoListView : public VideoListViewBase {
public:
    explicit VideoListView(std::shared_ptr<ListViewModelProtocol> viewModel, QWidget *parent = nullptr)
        : VideoListViewBase(std::move(viewModel), parent)
    {
    }

    std::function<void(const ListUIModelItem &)> selectedCallback;
    std::shared_ptr<ListTableViewDataSource<T, U>> listDataSource;
    std::shared_ptr<ListTableViewDelegate<T, U>> listDelegate;

    void configureTable() override
    {
        PagedTableView *table = listTableView();
        table->registerCell(cellIdentifier<T>(), [](QWidget *parent) -> QWidget * { return new T(parent); });

        const std::shared_ptr<ListViewModelProtocol> model = viewModel();
        listDataSource = std::make_shared<ListTableViewDataSource<T, U>>(this, this);
        listDataSource->setDataSource(model ? model->outputModel() : std::nullopt);

        listDelegate = std::make_shared<ListTableViewDelegate<T, U>>(this, this);
        listDelegate->tableView = table;
        listDelegate->items = model ? model->outputModel() : std::nullopt;

        table->setDataSource(listDataSource);
        table->setDelegate(listDelegate);
        table->setTableFooterView(new QWidget);
        table->setBackgroundColor(Qt::white);
        table->setPagingEnabled(true);
    }

    void didSelectRow(const IndexPath &indexPath) override
    {
        if (!listDataSource || !listDataSource->dataSource() || !selectedCallback)
            return;
        const ListUIModelList &rows = *listDataSource->dataSource();
        if (indexPath.row < 0 || indexPath.row >= rows.size())
            return;
        // Copies: the callback may replace itself or reconfigure the list.
        const auto callback = selectedCallback;
        const ListUIModelItem row = rows.at(indexPath.row);
        callback(row);
    }

    // The cell showing that row while it is in view.
    T *cellAt(int row) { return dynamic_cast<T *>(listTableView()->cellForRow(IndexPath{0, row})); }
};

// The framework's own name for the video list screen.
template <typename T, typename U> using Vistrel = VideoListView<T, U>;

} // namespace Vistrel
