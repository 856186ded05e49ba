/*
 * GoogleTest calls these PrintTo overloads when it prints Qt values in failed assertions, in place
 * of raw bytes.
 */
#pragma once

// Readable GoogleTest failure messages for Qt values (included into every test).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Shows the size and at most the first 64 bytes: a 100-byte array prints 64 of them followed by
// "...".
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(" << b.size() << " bytes: \"" << b.left(64).toStdString() << (b.size() > 64 ? "...\")" : "\")");
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << '}';
}
