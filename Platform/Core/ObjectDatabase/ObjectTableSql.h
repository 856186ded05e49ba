#pragma once

#include "ObjectTypeDescription.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The SQL of one record type, made once from its description. Only names from
// the description (quoted) go into the text; every value is a parameter.
//
// Layout: table "<Type>" with "_id" INTEGER PRIMARY KEY (its insertion order)
// and one column per text, bytes or link field; the key is unique with at most
// one absent key (the index is on ifnull(key, x''), and no text equals a blob).
// A list field is the child table "<Type>.<field>" keyed by (owner, position);
// the layer's own indexes carry "._" in their names, which no field name has;
// links refer to "_id" and are cleared, or their list entries removed, when
// the linked record is deleted.
class ObjectTableSql {
public:
    ObjectTableSql() = default;
    explicit ObjectTableSql(const ObjectTypeDescription &type);

    static QString quoted(const QString &identifier);

    // Creates the type's own table when missing.
    QString createTable() const;
    // Creates what else is missing (indexes, list tables); run after the columns are complete.
    QStringList createDependents() const;
    // ALTER TABLE statements adding the columns that `existingColumns` lacks.
    QStringList addColumnStatements(const QStringList &existingColumns) const;
    QStringList listTables() const;

    const QString &table() const { return m_table; }
    // "_id" followed by the column fields, in field order.
    const QString &selectColumns() const { return m_selectColumns; }
    // SELECT <selectColumns> FROM <table>
    const QString &select() const { return m_select; }
    // Add-or-update by key, in place: returns the row's "_id".
    const QString &upsert() const { return m_upsert; }
    const QString &deleteWhere() const { return m_deleteWhere; }
    // Per list field: entries of owners ?1..?2, and of one owner ?1, in order.
    struct ListSql {
        QString selectRange;
        QString selectOwner;
        QString deleteOwner;
        QString insert;
    };
    const ListSql &list(const QString &field) const { return m_lists.find(field).value(); }
    // The child table of a list field, quoted.
    QString listTable(const QString &field) const;

private:
    QString columnDefinition(const ObjectFieldDescription &field) const;

    ObjectTypeDescription m_type;
    QString m_table;
    QString m_selectColumns;
    QString m_select;
    QString m_upsert;
    QString m_deleteWhere;
    QHash<QString, ListSql> m_lists;
};
