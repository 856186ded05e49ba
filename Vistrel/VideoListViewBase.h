#pragma once

#include "VistrelListDataSource.h"
#include "VistrelListDelegates.h"
#include "VistrelListViewModelProtocol.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Vistrel {

class PagedTableView;

// The untyped half of the video list screen: a white, paged table filling
// the screen. The screen loads its view once, the first time it is shown
// (or on loadViewIfNeeded): it asks its host to hide the navigation bar,
// then configures and lays out its table. VideoListView adds the types.
//
// The list is a plain widget: its host embeds it as a child widget and
// supplies, through navigationBarHider, how the navigation bar of the
// screen around it is hidden.
class VideoListViewBase : public QWidget, public ListDelegates, public ListDataSource {
    Q_OBJECT
public:
    explicit VideoListViewBase(std::shared_ptr<ListViewModelProtocol> viewModel, QWidget *parent = nullptr);
    ~VideoListViewBase() override;

    std::shared_ptr<ListViewModelProtocol> viewModel() const { return m_viewModel; }
    void setViewModel(std::shared_ptr<ListViewModelProtocol> viewModel) { m_viewModel = std::move(viewModel); }

    // Made on first use: a white table without separators.
    PagedTableView *listTableView();

    // Called with the list when its view loads. It hides the navigation bar
    // of the navigation stack the list is inside, if it is inside one by
    // then: a list loaded before it is embedded hides nothing.
    std::function<void(QWidget *list)> navigationBarHider;

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    virtual void viewDidLoad();

    // Gives the table a new data source and delegate over the view model's
    // current rows; the table shows them from the next listReload on.
    virtual void configureTable() = 0;
    // Puts the table in the screen, edge to edge.
    void layoutTable();
    void listReload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<ListViewModelProtocol> m_viewModel;
    QPointer<PagedTableView> m_table;
    bool m_loaded = false;
};

} // namespace Vistrel
