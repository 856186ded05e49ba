/*
 * Builds an error from its code, shown description and SQLite result code.
 */
#include "ObjectDatabaseError.h"

ObjectDatabaseError::ObjectDatabaseError(Code code, QString description, int sqliteCode)
    : m_code(code), m_description(std::move(description)), m_sqliteCode(sqliteCode)
{
}
