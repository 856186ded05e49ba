#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class ObjectTypeDescription;
class SqliteStatement;

// The untyped part of a query: conditions on text fields (all must hold) and
// the order. ObjectQuery<R> builds it from member pointers.
class ObjectFilter {
public:
    enum class Order {
        Insertion,   // oldest first: the order in which records were first added
        NewestFirst, // reverse insertion order
        ByNumber,    // by the number a text field holds (orderField), smallest first;
                     // records without one first, ties in insertion order
    };

    struct Condition {
        enum class Kind { Equals, HasPrefix };
        Kind kind;
        QString field;
        std::optional<QString> value;
    };

    void addCondition(Condition condition) { m_conditions.append(std::move(condition)); }
    void setOrder(Order order, const QString &field = QString())
    {
        m_order = order;
        m_orderField = field;
    }
    Order order() const { return m_order; }
    const QString &orderField() const { return m_orderField; }
    const QList<Condition> &conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.isEmpty(); }

    // " WHERE …" (or empty) for the type's table, with every value a parameter
    // numbered from 1; `values` receives them in that order. Sets `problem` when
    // a field is not a text field of the type.
    QString whereClause(const ObjectTypeDescription &type, QList<std::optional<QByteArray>> *values,
                        QString *problem) const;
    static void bindValues(SqliteStatement &statement, const QList<std::optional<QByteArray>> &values);
    QString orderClause() const;

private:
    QList<Condition> m_conditions;
    Order m_order = Order::Insertion;
    QString m_orderField;
};
