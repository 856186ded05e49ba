#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The columns of a sheet named by their header titles. A form's value goes
// under the column of its title, whatever the order of the form's rows; the
// second row of one form with the same title goes under the second column of
// that title, and so on, so no value is lost to a twin. Columns only ever
// grow at the right: existing ones never move.
class TitledColumns {
public:
    explicit TitledColumns(const QStringList &header = {});

    const QStringList &header() const { return m_header; }
    qsizetype size() const { return m_header.size(); }

    // The column (from 0) of each title, in order; titles with no column yet
    // get new ones at the end of the header.
    QList<int> place(const QStringList &titles);
    // The same without adding: -1 where a title has no column.
    QList<int> find(const QStringList &titles) const;
    // Whether every title has its column already.
    bool holds(const QStringList &titles) const { return !find(titles).contains(-1); }

private:
    QStringList m_header;
    QHash<QString, QList<int>> m_byTitle; // each title's columns, left to right
};
