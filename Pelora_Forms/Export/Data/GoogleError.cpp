/*
 * Builds an error's console text: HTTP and timeout errors get a prefix, the other kinds show only
 * the message.
 */
#include "GoogleError.h"

QString GoogleError::description() const
{
    switch (kind) {
    case Kind::http:
        return QStringLiteral("HTTP %1: %2").arg(httpStatus).arg(message);
    case Kind::timeout:
        return QStringLiteral("timed out: %1").arg(message);
    default:
        return message;
    }
}
