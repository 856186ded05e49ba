#include "GoogleUser.h"

#include <QRegularExpression>

std::optional<QUrl> GoogleUser::profilePictureURL(int dimension) const
{
    if (pictureURL.isEmpty() || !pictureURL.isValid())
        return std::nullopt;
    // Google account pictures carry their size as a "=s96-c" suffix; asking
    // for another size is rewriting it. Other URLs are used as they are.
    static const QRegularExpression sizeSuffix(QStringLiteral("=s\\d+(-c)?$"));
    QString path = pictureURL.path();
    if (!sizeSuffix.match(path).hasMatch())
        return pictureURL;
    path.replace(sizeSuffix, QStringLiteral("=s%1-c").arg(dimension));
    QUrl url = pictureURL;
    url.setPath(path);
    return url;
}
