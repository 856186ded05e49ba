#pragma once

#include <QList>

#include <initializer_list>

// A path of indexes into nested lists: (section, row) of a table, (section,
// item) of a grid. An empty path points at nothing.
class IndexPath {
public:
    IndexPath() = default;
    IndexPath(std::initializer_list<int> indexes) : m_indexes(indexes) {}

    const QList<int> &indexes() const { return m_indexes; }
    bool isEmpty() const { return m_indexes.isEmpty(); }
    qsizetype size() const { return m_indexes.size(); }
    int operator[](qsizetype position) const { return m_indexes.at(position); }

    bool operator==(const IndexPath &other) const = default;

private:
    QList<int> m_indexes;
};
