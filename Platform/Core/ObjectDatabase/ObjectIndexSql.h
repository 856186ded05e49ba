#pragma once

#include "ObjectTypeDescription.h"

#include <QString>
#include <QStringList>

// The SQL of the indexes a configuration keeps beside its tables (see
// ObjectFieldIndex and ObjectListFillIndex). Like the tables, their names carry
// "._", which no record type or field name has.
//
// A list fill index is two columns of the owner's own table (the layer's, so
// their names begin with "_"), kept right by triggers on the list table and
// the linked table: every writer (a save, a rename that changes one value, a
// delete that cascades) keeps them true without knowing they exist, and a
// read of the counts is a scan of the owners alone.
class ObjectIndexSql {
public:
    struct Statements {
        QStringList names;   // the schema objects made; all present means nothing to do
        QStringList rebuild; // drops what is left of them and makes them all again
        // Columns the rebuild needs on a table before it runs, when missing.
        QString table;
        QStringList columns;
        QStringList addColumns;
    };

    static Statements fieldIndex(const ObjectTypeDescription &type, const QString &field);
    static Statements listFill(const ObjectTypeDescription &owner, const QString &listField,
                               const ObjectTypeDescription &linked, const QString &textField);
    // The owner table's quoted columns holding a list field's entry and filled counts.
    static QString entriesColumn(const QString &listField);
    static QString filledColumn(const QString &listField);
};
