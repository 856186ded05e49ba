#include "BundleResource.h"

#include <QFile>

std::optional<QUrl> BundleResource::url(const QString &name, const QString &extension)
{
    const QString path = QStringLiteral("/documents/") + name + QLatin1Char('.') + extension;
    if (!QFile::exists(QLatin1Char(':') + path))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path);
    return url;
}

std::optional<QByteArray> BundleResource::read(const QUrl &url)
{
    QString path;
    if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
