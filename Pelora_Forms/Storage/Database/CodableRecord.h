#pragma once

#include "CurrentValueSubject.h"
#include "RecordEncoder.h"

#include <QJsonObject>
#include <QList>

#include <concepts>
#include <memory>
#include <optional>
#include <typeinfo>

// A published value that is no stored record (a list entry with counts) and
// says itself how it encodes.
template <class T>
concept EncodesItself = requires(const T &value) {
    { value.encoded() } -> std::same_as<QJsonObject>;
};

template <class T>
concept Codable = HasObjectFields<T> || EncodesItself<T>;

// The codable abstraction that data clients publish: any record (or other
// value with declared fields) behind one type. It encodes under its field
// names, and the receiving view model recovers the concrete type with as<T>().
// Immutable once made, so it may be handed between threads.
class CodableRecord {
public:
    template <Codable T>
    explicit CodableRecord(T record) : m_holder(std::make_shared<const Holder<T>>(std::move(record)))
    {
    }

    QJsonObject encoded() const { return m_holder->encoded(); }
    const std::type_info &type() const { return m_holder->type(); }

    // The record when it is a T, otherwise null.
    template <class T>
    const T *as() const
    {
        const auto *holder = dynamic_cast<const Holder<T> *>(m_holder.get());
        return holder ? &holder->value : nullptr;
    }

    // Each element converted one by one, in order.
    template <Codable T>
    static QList<CodableRecord> list(const QList<T> &records)
    {
        QList<CodableRecord> result;
        result.reserve(records.size());
        for (const T &record : records)
            result.append(CodableRecord(record));
        return result;
    }
    // What a data client sends for a store's read: the list converted, or "no
    // value" when the store gave none.
    template <Codable T>
    static std::optional<QList<CodableRecord>> list(const std::optional<QList<T>> &records)
    {
        return records ? std::optional(list(*records)) : std::nullopt;
    }
    template <Codable T>
    static std::optional<CodableRecord> single(const std::optional<T> &record)
    {
        return record ? std::optional(CodableRecord(*record)) : std::nullopt;
    }
    // The elements that are Ts, in order.
    template <class T>
    static QList<T> recover(const QList<CodableRecord> &records)
    {
        QList<T> result;
        for (const CodableRecord &record : records) {
            if (const T *value = record.as<T>())
                result.append(*value);
        }
        return result;
    }
    // Every element as a T, in order; none when any element is something
    // else (then it is not a list of Ts).
    template <class T>
    static std::optional<QList<T>> recoverAll(const QList<CodableRecord> &records)
    {
        QList<T> result;
        result.reserve(records.size());
        for (const CodableRecord &record : records) {
            const T *value = record.as<T>();
            if (!value)
                return std::nullopt;
            result.append(*value);
        }
        return result;
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual QJsonObject encoded() const = 0;
        virtual const std::type_info &type() const = 0;
    };
    template <class T>
    struct Holder final : Base {
        explicit Holder(T v) : value(std::move(v)) {}
        QJsonObject encoded() const override
        {
            if constexpr (EncodesItself<T>)
                return value.encoded();
            else
                return RecordEncoder::encode(value);
        }
        const std::type_info &type() const override { return typeid(T); }
        T value;
    };

    std::shared_ptr<const Base> m_holder;
};

// The two kinds of data-layer subject: list features and single-record features.
using RecordListSubject = CurrentValueSubject<std::optional<QList<CodableRecord>>>;
using RecordSubject = CurrentValueSubject<std::optional<CodableRecord>>;
