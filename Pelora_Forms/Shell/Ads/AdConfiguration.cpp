#include "AdConfiguration.h"

QString AdConfiguration::adUnitIdentifier()
{
    return QStringLiteral("5c3f8a1e9b7d2046");
}
