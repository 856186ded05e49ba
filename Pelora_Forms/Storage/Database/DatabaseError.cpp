/*
 * Every factory pairs one Code with a reason through the private constructor; writeFailed takes
 * its reason from the database error's localizedDescription, and ofWrite turns an absent failure
 * into no error.
 */
#include "DatabaseError.h"

DatabaseError::DatabaseError(Code code, QString reason) : m_code(code), m_reason(std::move(reason)) {}

DatabaseError DatabaseError::saveError(const QString &reason)
{
    return DatabaseError(Code::saveError, reason);
}

DatabaseError DatabaseError::writeFailed(const ObjectDatabaseError &error)
{
    return DatabaseError(Code::writeFailed, error.localizedDescription());
}

std::optional<DatabaseError> DatabaseError::ofWrite(const std::optional<ObjectDatabaseError> &failure)
{
    if (failure)
        return writeFailed(*failure);
    return std::nullopt;
}

DatabaseError DatabaseError::noDatabase()
{
    // Shares writeFailed's code, so a caller switching on code() treats both alike; only the fixed
    // reason, which is not translated, tells them apart.
    return DatabaseError(Code::writeFailed, QStringLiteral("The database could not be opened."));
}

DatabaseError DatabaseError::duplicateTitle(const QString &reason)
{
    return DatabaseError(Code::duplicateTitle, reason);
}

DatabaseError DatabaseError::invalidName(const QString &reason)
{
    return DatabaseError(Code::invalidName, reason);
}

DatabaseError DatabaseError::invalidRowKey(const QString &reason)
{
    return DatabaseError(Code::invalidRowKey, reason);
}
