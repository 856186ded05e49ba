#include "MapTileLoader.h"

#include "AppPaths.h"

#include <QBuffer>
#include <QImageReader>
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
    // Decoding a tile takes a few milliseconds: two at a time keep up with
    // the network without taking the computer.
    m_decoders.setMaxThreadCount(2);
    if (!m_manager && hasSource()) {
        m_manager = new QNetworkAccessManager(this);
        auto *disk = new QNetworkDiskCache(m_manager);
        disk->setCacheDirectory(AppPaths::caches() + QStringLiteral("/Map tiles"));
        disk->setMaximumCacheSize(100 * 1024 * 1024);
        m_manager->setCache(disk);
    }
}

MapTileLoader::~MapTileLoader()
{
    // A decode still running reports to this loader: it ends first.
    m_decoders.clear();
    m_decoders.waitForDone();
}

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
    if (!isPending(id) && !m_failed.contains(id)) {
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

bool MapTileLoader::isPending(quint64 id) const
{
    return m_inFlight.count(id) || m_decoding.contains(id);
}

void MapTileLoader::fetchMore()
{
    while (m_inFlight.size() < parallelRequests && !m_wanted.isEmpty()) {
        const TileKey key = m_wanted.takeLast();
        const quint64 id = keyOf(key);
        if (isPending(id) || m_failed.contains(id) || m_memory.contains(id))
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
    if (result.error) {
        failed(key, *result.error);
    } else {
        m_decoding.insert(id);
        const QByteArray bytes = result.body;
        m_decoders.start([this, key, bytes] {
            const Decoded tile = decode(bytes);
            // Posted to this loader's thread; dropped if the loader is gone by then.
            QMetaObject::invokeMethod(this, [this, key, tile] { decoded(key, tile); }, Qt::QueuedConnection);
        });
    }
    fetchMore();
}

void MapTileLoader::decoded(const TileKey &key, const Decoded &tile)
{
    const quint64 id = keyOf(key);
    m_decoding.remove(id);
    if (tile.image.isNull()) {
        failed(key, QStringLiteral("a tile from %1 %2").arg(BoundedHttpGet::describe(url(key)), tile.problem));
        return;
    }
    const int kilobytes = std::max<qsizetype>(1, tile.image.sizeInBytes() / 1024);
    m_memory.insert(id, new QImage(tile.image), kilobytes);
    m_failing = false;
    Q_EMIT tileLoaded();
}

void MapTileLoader::failed(const TileKey &key, const QString &error)
{
    // Asked again, a tile that failed would fail again (and a picture too
    // large would be fetched and refused again and again): not while this
    // map is shown.
    m_failed.insert(keyOf(key));
    if (!m_failing) {
        m_failing = true;
        Q_EMIT loadingFailed(error);
    }
}

MapTileLoader::Decoded MapTileLoader::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // From the header alone: a small file can hold a picture of thousands
    // of pixels a side, which would take a core and hundreds of MB to decode.
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("is not a picture")};
    if (size != QSize(tilePixels, tilePixels))
        return {{}, QStringLiteral("is %1×%2 pixels, not %3×%3").arg(size.width()).arg(size.height()).arg(tilePixels)};
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return {{}, QStringLiteral("is not a whole picture")};
    // Drawn many times a second: kept in the form painting wants, not the file's.
    return {image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32),
            {}};
}
