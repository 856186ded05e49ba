#include "MapTileLoader.h"

#include "AppPaths.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>

namespace {

quint64 keyOf(const MapTileLoader::TileKey &key)
{
    return (static_cast<quint64>(key.z) << 58) | (static_cast<quint64>(key.x) << 29) | static_cast<quint64>(key.y);
}

} // namespace

MapTileLoader::MapTileLoader(const QString &urlTemplate, QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), m_template(urlTemplate), m_manager(manager)
{
    m_memory.setMaxCost(64 * 1024); // in KB
    if (!m_manager && hasSource()) {
        m_manager = new QNetworkAccessManager(this);
        auto *disk = new QNetworkDiskCache(m_manager);
        disk->setCacheDirectory(AppPaths::caches() + QStringLiteral("/Map tiles"));
        disk->setMaximumCacheSize(100 * 1024 * 1024);
        m_manager->setCache(disk);
    }
}

MapTileLoader::~MapTileLoader() = default;

QUrl MapTileLoader::url(const TileKey &key) const
{
    QString address = m_template;
    address.replace(QStringLiteral("{z}"), QString::number(key.z))
        .replace(QStringLiteral("{x}"), QString::number(key.x))
        .replace(QStringLiteral("{y}"), QString::number(key.y));
    return QUrl(address);
}

const QImage *MapTileLoader::tile(const TileKey &key)
{
    if (!hasSource())
        return nullptr;
    const quint64 id = keyOf(key);
    if (const QImage *image = m_memory.object(id))
        return image;
    if (!m_inFlight.count(id)) {
        m_wanted.removeAll(key);
        m_wanted.append(key);
        fetchMore();
    }
    return nullptr;
}

void MapTileLoader::forgetWanted()
{
    m_wanted.clear();
}

void MapTileLoader::fetchMore()
{
    while (m_inFlight.size() < parallelRequests && !m_wanted.isEmpty()) {
        const TileKey key = m_wanted.takeLast();
        const quint64 id = keyOf(key);
        if (m_inFlight.count(id) || m_memory.contains(id))
            continue;
        m_inFlight[id] = BoundedHttpGet::get(m_manager, url(key), {maximumTileBytes, 20},
                                             [this, key](const BoundedHttpGet::Result &result) { arrived(key, result); });
    }
}

void MapTileLoader::arrived(const TileKey &key, const BoundedHttpGet::Result &result)
{
    const quint64 id = keyOf(key);
    // The handle of a finished request: nothing left to cancel.
    m_inFlight.erase(id);
    QImage image;
    if (!result.error && image.loadFromData(result.body)) {
        // Drawn many times a second: kept in the form painting wants, not the file's.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
        const int kilobytes = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        m_memory.insert(id, new QImage(image), kilobytes);
        m_failing = false;
        Q_EMIT tileLoaded();
    } else if (!m_failing) {
        m_failing = true;
        Q_EMIT loadingFailed(result.error.value_or(QStringLiteral("a tile from %1 is not a picture")
                                                       .arg(BoundedHttpGet::describe(url(key)))));
    }
    fetchMore();
}
