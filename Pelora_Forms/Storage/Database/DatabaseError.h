#pragma once

#include "ObjectDatabaseError.h"

#include <QString>

// The error a local store hands its data client. `saveError` is the storage
// layer's own (a template row that cannot be stored under its key);
// `writeFailed` carries a failed write transaction of the database below.
class DatabaseError {
public:
    enum class Code { saveError, writeFailed };

    static DatabaseError saveError(const QString &reason);
    static DatabaseError writeFailed(const ObjectDatabaseError &error);

    Code code() const { return m_code; }
    QString reason() const { return m_reason; }
    bool operator==(const DatabaseError &) const = default;

private:
    DatabaseError(Code code, QString reason);

    Code m_code;
    QString m_reason;
};
