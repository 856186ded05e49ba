#pragma once

#include "ObjectRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// Encodes a record under its field names, the way records travel on the
// publish channels: absent texts, bytes and links are left out, lists are
// always arrays (also when empty), bytes are base64 text, a link is the linked
// record's own encoding. Decoding is never used; it answers a new record.
class RecordEncoder {
public:
    template <HasObjectFields R>
    static QJsonObject encode(const R &record)
    {
        QJsonObject object;
        std::apply([&](const auto &...fields) { (encodeField(object, record, fields), ...); }, R::objectFields());
        return object;
    }

    template <HasObjectFields R>
    static R decode(const QJsonValue &)
    {
        return R{};
    }

private:
    static QJsonValue bytesValue(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

    template <class R, class Field>
    static void encodeField(QJsonObject &object, const R &record, const Field &field)
    {
        using Member = typename Field::MemberType;
        constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
        const QString name = QString::fromLatin1(field.name);
        const auto &value = record.*(field.member);
        if constexpr (kind == ObjectFieldKind::Text) {
            if (value)
                object.insert(name, *value);
        } else if constexpr (kind == ObjectFieldKind::Bytes) {
            if (value)
                object.insert(name, bytesValue(*value));
        } else if constexpr (kind == ObjectFieldKind::Link) {
            if (value)
                object.insert(name, encode(*value));
        } else {
            QJsonArray array;
            for (const auto &element : value) {
                if constexpr (kind == ObjectFieldKind::TextList)
                    array.append(element);
                else if constexpr (kind == ObjectFieldKind::BytesList)
                    array.append(bytesValue(element));
                else
                    array.append(encode(element));
            }
            object.insert(name, array);
        }
    }
};
