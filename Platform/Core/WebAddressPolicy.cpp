#include "WebAddressPolicy.h"

bool WebAddressPolicy::isAllowed(const QUrl &url)
{
    return refusal(url).isEmpty();
}

QString WebAddressPolicy::refusal(const QUrl &url)
{
    const QString shown = url.toDisplayString();
    if (!url.isValid() || url.isRelative())
        return QStringLiteral("refused %1: not a web address").arg(shown);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QStringLiteral("refused %1: no host").arg(shown) : QString();
    if (scheme == QLatin1String("http")) {
        // Only this literal address passes: localhost or ::1 over http is refused.
        if (url.host() == QLatin1String("127.0.0.1"))
            return {};
        return QStringLiteral("refused %1: not encrypted (https only)").arg(shown);
    }
    return QStringLiteral("refused %1: the %2 scheme is not allowed (https only)").arg(shown, scheme);
}
