#include "DatabaseError.h"

DatabaseError::DatabaseError(Code code, QString reason) : m_code(code), m_reason(std::move(reason))
{
}

DatabaseError DatabaseError::saveError(const QString &reason)
{
    return DatabaseError(Code::saveError, reason);
}

DatabaseError DatabaseError::writeFailed(const ObjectDatabaseError &error)
{
    return DatabaseError(Code::writeFailed, error.localizedDescription());
}
