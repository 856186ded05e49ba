/*
 * Loads the list screen once. The first show, or loadViewIfNeeded, runs viewDidLoad, which calls
 * the host's navigation-bar hook, then configureTable, then puts the table in a margin-free
 * vertical layout.
 */
#include "VideoListViewBase.h"

#include "PagedTableView.h"

#include <QVBoxLayout>

namespace Vistrel {

VideoListViewBase::VideoListViewBase(std::shared_ptr<ListViewModelProtocol> viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("Vistrel"));
}

VideoListViewBase::~VideoListViewBase() = default;

PagedTableView *VideoListViewBase::listTableView()
{
    if (!m_table)
        m_table = new PagedTableView(this);
    return m_table;
}

void VideoListViewBase::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before viewDidLoad, so a show that happens while loading does not load a second time.
    m_loaded = true;
    viewDidLoad();
}

void VideoListViewBase::viewDidLoad()
{
    if (navigationBarHider) {
        // A copy, so the hook may replace navigationBarHider while it runs.
        const auto hider = navigationBarHider;
        hider(this);
    }
    configureTable();
    layoutTable();
}

void VideoListViewBase::layoutTable()
{
    PagedTableView *table = listTableView();
    auto *edges = qobject_cast<QVBoxLayout *>(layout());
    if (!edges) {
        edges = new QVBoxLayout(this);
        edges->setContentsMargins(0, 0, 0, 0);
        edges->setSpacing(0);
    }
    // Checked, so calling layoutTable again adds the table only once.
    if (edges->indexOf(table) < 0)
        edges->addWidget(table);
    table->show();
}

void VideoListViewBase::listReload()
{
    listTableView()->reloadData();
}

void VideoListViewBase::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

} // namespace Vistrel
