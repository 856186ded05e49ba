#pragma once

#include <QString>

// Why the object database could not do something. `localizedDescription` is the
// one line shown or printed; `code` lets callers tell the cases apart.
class ObjectDatabaseError {
public:
    enum class Code {
        InvalidConfiguration, // the configuration or a record type cannot be stored
        OpenFailed,           // the file could not be opened or is not a database
        SchemaTooNew,         // the file was written by a newer schema version
        SchemaUpgradeFailed,  // creating or upgrading the tables failed
        WrongThread,          // an opened database was used from another thread
        UnknownType,          // a record type that is not in the configured schema
        NestedWrite,          // a write transaction was begun inside another
        TransactionFailed,    // a statement of a write transaction failed
        Cancelled,            // the writer gave up the transaction
        ReadFailed,           // a read could not be completed
    };

    ObjectDatabaseError() = default;
    ObjectDatabaseError(Code code, QString description, int sqliteCode = 0);

    Code code() const { return m_code; }
    // The SQLite result code behind the failure, 0 when there is none.
    int sqliteCode() const { return m_sqliteCode; }
    QString localizedDescription() const { return m_description; }

private:
    Code m_code = Code::OpenFailed;
    QString m_description;
    int m_sqliteCode = 0;
};
