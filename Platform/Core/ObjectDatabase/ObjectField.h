#pragma once

#include "ObjectFieldKind.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Declares one field of a record type: the stored name and the member that
// holds it. The kind follows from the member's type:
//   std::optional<QString>      text          std::optional<QByteArray> bytes
//   QList<QString>              text list     QList<QByteArray>         bytes list
//   std::optional<Record>       link          QList<Record>             link list
// where Record is itself a record type (see ObjectRecord.h).
template <class Record, class Member>
struct ObjectField {
    using RecordType = Record;
    using MemberType = Member;
    const char *name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr ObjectField<Record, Member> objectField(const char *name, Member Record::*member)
{
    return ObjectField<Record, Member>{name, member};
}

template <class T>
concept HasObjectFields = requires {
    { T::objectTypeName } -> std::convertible_to<const char *>;
    T::objectFields();
};

// Maps a member type to the kind of field it stores.
template <class Member>
struct ObjectFieldTraits {
    static constexpr bool supported = false;
};

template <>
struct ObjectFieldTraits<std::optional<QString>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::Text;
};

template <>
struct ObjectFieldTraits<std::optional<QByteArray>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::Bytes;
};

template <>
struct ObjectFieldTraits<QList<QString>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::TextList;
};

template <>
struct ObjectFieldTraits<QList<QByteArray>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::BytesList;
};

template <HasObjectFields Linked>
struct ObjectFieldTraits<std::optional<Linked>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::Link;
    using LinkedType = Linked;
};

template <HasObjectFields Linked>
struct ObjectFieldTraits<QList<Linked>> {
    static constexpr bool supported = true;
    static constexpr ObjectFieldKind kind = ObjectFieldKind::LinkList;
    using LinkedType = Linked;
};
