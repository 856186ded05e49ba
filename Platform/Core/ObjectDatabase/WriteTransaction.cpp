/*
 * Records the first failure of a write transaction; later failures and cancels keep it.
 */
#include "WriteTransaction.h"

void WriteTransaction::cancel(const QString &reason)
{
    if (!m_error)
        m_error = ObjectDatabaseError(ObjectDatabaseError::Code::Cancelled, reason);
}

bool WriteTransaction::noteResult(bool ok)
{
    if (!ok && !m_error) {
        // Uses the database's own error when it reports one, otherwise a generic one.
        m_error = m_db.lastError().value_or(
            ObjectDatabaseError(ObjectDatabaseError::Code::TransactionFailed, QStringLiteral("A write step failed")));
    }
    return ok;
}
