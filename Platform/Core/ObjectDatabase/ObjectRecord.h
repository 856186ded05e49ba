#pragma once

#include "ObjectField.h"

#include <QString>

#include <tuple>
#include <utility>

// A record type the object database can store: a plain value type that names
// itself, its primary-key field and its fields in declaration order.
//
//   struct Note {
//       std::optional<QString> noteId;
//       std::optional<QString> text;
//       static constexpr const char *objectTypeName = "Note";
//       static QString primaryKey() { return QStringLiteral("noteId"); }
//       static constexpr auto objectFields()
//       {
//           return std::make_tuple(objectField("noteId", &Note::noteId), objectField("text", &Note::text));
//       }
//   };
//
// The primary key is a text field; linked record types must not link back
// (the type graph has no cycles).
//
// A projection is a second C++ type with the same objectTypeName and primary
// key and some of the fields: reading it skips the others (a list screen needs
// the names of 10,000 forms, not their rows). Projections are read-only, so a
// part of a record can never be stored over the whole.
template <class T>
concept ObjectRecord = HasObjectFields<T> && std::is_default_constructible_v<T> && std::is_copy_constructible_v<T> &&
                       requires {
                           { T::primaryKey() } -> std::convertible_to<QString>;
                       };

// Calls fn(field) for every field of R, in declaration order.
template <class R, class Fn>
constexpr void forEachObjectField(Fn &&fn)
{
    std::apply([&](const auto &...fields) { (fn(fields), ...); }, R::objectFields());
}

// The member type of one field descriptor.
template <class Field>
using ObjectFieldMember = typename std::decay_t<Field>::MemberType;

// The primary key value of a record: the text field named by primaryKey().
template <ObjectRecord R>
std::optional<QString> objectPrimaryKey(const R &record)
{
    std::optional<QString> key;
    const QString keyName = R::primaryKey();
    forEachObjectField<R>([&](const auto &field) {
        if constexpr (std::is_same_v<ObjectFieldMember<decltype(field)>, std::optional<QString>>) {
            if (keyName == QLatin1String(field.name))
                key = record.*(field.member);
        }
    });
    return key;
}

// The stored name of the field that `member` points at; empty when it is not a
// declared field of R.
template <ObjectRecord R, class Member>
QString objectFieldName(Member R::*member)
{
    QString name;
    forEachObjectField<R>([&](const auto &field) {
        if constexpr (std::is_same_v<ObjectFieldMember<decltype(field)>, Member>) {
            if (field.member == member)
                name = QString::fromLatin1(field.name);
        }
    });
    return name;
}
