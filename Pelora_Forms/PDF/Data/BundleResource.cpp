/*
 * Finds documents built into the app's resources and reads them, or reads local files through the
 * size-checked reader.
 */
#include "BundleResource.h"

#include "RegularFileReader.h"

#include <QDebug>
#include <QFile>

std::optional<QUrl> BundleResource::url(const QString &name, const QString &extension)
{
    const QString path = QStringLiteral("/documents/") + name + QLatin1Char('.') + extension;
    // For the name "guide" and the extension "pdf", ":/documents/guide.pdf" is checked and
    // "qrc:/documents/guide.pdf" is returned.
    if (!QFile::exists(QLatin1Char(':') + path))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path);
    return url;
}

std::optional<QByteArray> BundleResource::read(const QUrl &url)
{
    // A local file is read as every document from outside is.
    if (url.isLocalFile()) {
        RegularFileReader::Failure failure{};
        std::optional<QByteArray> bytes =
            RegularFileReader::read(url.toLocalFile(), RegularFileReader::documentLimit, &failure);
        // The reason is only logged; the caller just gets none.
        if (!bytes)
            qWarning().noquote() << "Document" << url.toLocalFile()
                                 << "not read:" << RegularFileReader::reason(failure, RegularFileReader::documentLimit);
        return bytes;
    }
    // A URL that is neither a local file nor qrc gives none.
    if (url.scheme() != QLatin1String("qrc"))
        return std::nullopt;
    QFile file(QLatin1Char(':') + url.path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
