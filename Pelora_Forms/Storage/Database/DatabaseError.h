#pragma once

#include "ObjectDatabaseError.h"

#include <QString>

#include <optional>

// The error a local store hands its data client. `saveError` is the storage
// layer's own (a template row that cannot be stored under its key);
// `writeFailed` carries a failed write transaction of the database below, or
// a write asked for while the database cannot be opened (noDatabase).
// Two refusals get codes of their own, so a screen can tell the user why:
// `duplicateTitle` (a new or renamed template row would replace another row of
// its template) and `invalidName` (a name that breaks NameRule). A form whose
// row keys are not its own (`invalidRowKey`) is refused before it can reach
// a template row or another form's rows.
class DatabaseError {
public:
    enum class Code { saveError, writeFailed, duplicateTitle, invalidName, invalidRowKey };

    static DatabaseError saveError(const QString &reason);
    static DatabaseError writeFailed(const ObjectDatabaseError &error);
    // The outcome of ObjectDatabase::write as a store reports it.
    static std::optional<DatabaseError> ofWrite(const std::optional<ObjectDatabaseError> &failure);
    // A write without a database: nothing was stored, which the caller must be told.
    static DatabaseError noDatabase();
    static DatabaseError duplicateTitle(const QString &reason);
    static DatabaseError invalidName(const QString &reason);
    static DatabaseError invalidRowKey(const QString &reason);

    Code code() const { return m_code; }
    QString reason() const { return m_reason; }
    bool operator==(const DatabaseError &) const = default;

private:
    DatabaseError(Code code, QString reason);

    Code m_code;
    QString m_reason;
};
