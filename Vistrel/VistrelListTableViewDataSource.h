#pragma once

#include "PagedTableView.h"
#include "PagedTableViewDataSource.h"
#include "VistrelCellConfigurator.h"
#include "VistrelListDataSource.h"
#include "VistrelListUIModel.h"
#include "WeakInterface.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Vistrel {

// The reuse identifier of a cell class, which is also the name cells are
// registered under: its plain class name.
template <typename T> QString cellIdentifier()
{
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    return name.mid(name.lastIndexOf(QLatin1String("::")) + 1).remove(QLatin1Char(':'));
}

// The rows of a video list, each shown in a dequeued T configured with it.
template <typename T, typename U> class ListTableViewDataSource : public PagedTableViewDataSource {
public:
    ListTableViewDataSource(ListDataSource *delegate, QObject *owner) : delegate(delegate, owner) {}

    const std::optional<ListUIModelList> &dataSource() const { return m_dataSource; }
    // Calls dataSetCallback afterwards when it is set.
    void setDataSource(std::optional<ListUIModelList> rows)
    {
        m_dataSource = std::move(rows);
        if (dataSetCallback) {
            const auto callback = dataSetCallback;
            callback();
        }
    }

    int noOfSections = 1;
    std::function<void()> dataSetCallback;
    // That of the cell built last.
    std::shared_ptr<CellConfigurator<T, U>> configurator;
    WeakInterface<ListDataSource> delegate;

    int numberOfSections(PagedTableView *) override { return noOfSections; }
    int numberOfRows(PagedTableView *, int) override
    {
        return m_dataSource ? static_cast<int>(m_dataSource->size()) : 0;
    }
    QWidget *cellForRow(PagedTableView *tableView, const IndexPath &indexPath) override
    {
        QWidget *dequeued = tableView->dequeueReusableCell(cellIdentifier<T>());
        T *cell = dynamic_cast<T *>(dequeued);
        if (!cell) {
            if (dequeued)
                dequeued->deleteLater();
            return new QWidget(tableView);
        }
        if (m_dataSource && indexPath.row >= 0 && indexPath.row < m_dataSource->size())
            configurator = std::make_shared<CellConfigurator<T, U>>(m_dataSource->at(indexPath.row), cell);
        return cell;
    }

private:
    std::optional<ListUIModelList> m_dataSource;
};

} // namespace Vistrel
