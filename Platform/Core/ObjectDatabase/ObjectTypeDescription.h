#pragma once

#include "ObjectFieldDescription.h"
#include "ObjectRecord.h"

#include <QList>
#include <QString>

// One record type as the database stores it: a table named after the type with
// one column per text, bytes or link field, and one child table per list field.
class ObjectTypeDescription {
public:
    ObjectTypeDescription() = default;
    ObjectTypeDescription(QString name, QString primaryKey, QList<ObjectFieldDescription> fields);

    template <ObjectRecord R>
    static ObjectTypeDescription of()
    {
        QList<ObjectFieldDescription> fields;
        forEachObjectField<R>([&](const auto &field) {
            using Member = ObjectFieldMember<decltype(field)>;
            using Traits = ObjectFieldTraits<Member>;
            static_assert(Traits::supported, "unsupported member type for a stored field");
            ObjectFieldDescription description{QString::fromLatin1(field.name), Traits::kind, QString()};
            if constexpr (Traits::kind == ObjectFieldKind::Link || Traits::kind == ObjectFieldKind::LinkList)
                description.linkedType = QString::fromLatin1(Traits::LinkedType::objectTypeName);
            fields.append(description);
        });
        return ObjectTypeDescription(QString::fromLatin1(R::objectTypeName), R::primaryKey(), fields);
    }

    const QString &name() const { return m_name; }
    const QString &primaryKey() const { return m_primaryKey; }
    const QList<ObjectFieldDescription> &fields() const { return m_fields; }

    // Fields stored as columns of the type's own table (texts, bytes, links), in order.
    QList<ObjectFieldDescription> columnFields() const;
    // Fields stored in child tables (lists), in order.
    QList<ObjectFieldDescription> listFields() const;
    const ObjectFieldDescription *field(const QString &name) const;

    // Empty when the description can be stored; otherwise why not.
    QString problem() const;

    bool operator==(const ObjectTypeDescription &) const = default;

private:
    QString m_name;
    QString m_primaryKey;
    QList<ObjectFieldDescription> m_fields;
};
