#pragma once

#include "CellConfigurator.h"
#include "CellNibs.h"
#include "ListDataSource.h"
#include "ListTableView.h"
#include "TableViewDataSource.h"
#include "WeakDelegate.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

namespace Tavrix {

// The list's data source: one section of dataSource's rows, each shown in a
// cell of class T dequeued under T's plain class name and configured with
// its row. A dequeue that gives nothing, or something that is not a T, gives
// a plain empty cell in that row.
template <typename T, typename U> class ListTableViewDataSource : public TableViewDataSource {
public:
    explicit ListTableViewDataSource(WeakDelegate<ListDataSource> delegate) : delegate(std::move(delegate)) {}

    const std::optional<QList<std::shared_ptr<U>>> &dataSource() const { return m_dataSource; }
    // Stores the rows, then calls dataSetCallback when set.
    void setDataSource(std::optional<QList<std::shared_ptr<U>>> rows)
    {
        m_dataSource = std::move(rows);
        const auto callback = dataSetCallback;
        if (callback)
            callback();
    }

    int noOfSections = 1;
    std::function<void()> dataSetCallback;
    // The configurator of the cell built last.
    std::shared_ptr<CellConfigurator<T, U>> configurator;
    WeakDelegate<ListDataSource> delegate;

    int numberOfSections(ListTableView &) const override { return noOfSections; }
    int numberOfRows(ListTableView &, int) const override
    {
        return m_dataSource ? static_cast<int>(m_dataSource->size()) : 0;
    }
    QWidget *cellForRow(ListTableView &tableView, const IndexPath &indexPath) override
    {
        QWidget *dequeued = tableView.dequeueReusableCell(reuseIdentifier());
        T *cell = dynamic_cast<T *>(dequeued);
        if (!cell) {
            if (dequeued)
                dequeued->deleteLater();
            auto *plain = new QWidget;
            plain->setObjectName(QStringLiteral("tavrixPlainCell"));
            return plain;
        }
        if (m_dataSource && indexPath.row >= 0 && indexPath.row < m_dataSource->size())
            configurator = std::make_shared<CellConfigurator<T, U>>(m_dataSource->at(indexPath.row), cell);
        return cell;
    }

    // T's plain class name: the name its builder is registered under and the
    // reuse identifier of its cells.
    static QString reuseIdentifier() { return CellNibs::plainClassName(typeid(T).name()); }

private:
    std::optional<QList<std::shared_ptr<U>>> m_dataSource;
};

} // namespace Tavrix
