#include "MapTileLoader.h"

#include "AppPaths.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QLocale>
#include <QNetworkDiskCache>

#include <memory>

namespace {

quint64 keyOf(const MapTileLoader::TileKey &key)
{
    return (static_cast<quint64>(key.z) << 58) | (static_cast<quint64>(key.x) << 29) | static_cast<quint64>(key.y);
}

QByteArray headerOf(const QList<HttpClient::Header> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QDateTime httpDate(const QByteArray &text)
{
    QDateTime time =
        QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (time.isValid())
        time.setTimeSpec(Qt::UTC);
    return time;
}

// Until when a tile may be shown without asking again: Cache-Control's
// max-age, else Expires; invalid when the service gives neither (asked
// again each time) or forbids keeping it at all (*storable false).
QDateTime freshUntil(const QList<HttpClient::Header> &headers, bool *storable)
{
    *storable = true;
    const QByteArray control = headerOf(headers, "cache-control").toLower();
    for (const QByteArray &directive : control.split(',')) {
        const QByteArray d = directive.trimmed();
        if (d == "no-store") {
            *storable = false;
            return {};
        }
        if (d == "no-cache")
            return {};
        if (d.startsWith("max-age=")) {
            bool ok = false;
            const qint64 seconds = d.mid(8).toLongLong(&ok);
            if (ok && seconds > 0)
                return QDateTime::currentDateTimeUtc().addSecs(seconds);
            return {};
        }
    }
    const QDateTime expires = httpDate(headerOf(headers, "expires"));
    return expires.isValid() && expires > QDateTime::currentDateTimeUtc() ? expires : QDateTime();
}

} // namespace

MapTileLoader::MapTileLoader(const QString &urlTemplate, QObject *parent) : QObject(parent), m_template(urlTemplate)
{
    m_memory.setMaxCost(64 * 1024); // in KB
    // Decoding a tile takes a few milliseconds: two at a time keep up with
    // the network without taking the computer.
    m_decoders.setMaxThreadCount(2);
    if (hasSource()) {
        m_disk = new QNetworkDiskCache(this);
        m_disk->setCacheDirectory(AppPaths::caches() + QStringLiteral("/Map tiles"));
        m_disk->setMaximumCacheSize(100 * 1024 * 1024);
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
        const QUrl address = url(key);
        std::optional<Kept> before = kept(address);
        if (before && before->fresh) {
            startDecoding(key, before->bytes);
            continue;
        }
        BoundedHttpGet::Headers validators;
        if (before && !before->etag.isEmpty())
            validators.append({"If-None-Match", before->etag});
        if (before && !before->lastModified.isEmpty())
            validators.append({"If-Modified-Since", before->lastModified});
        m_inFlight[id] = BoundedHttpGet::get(
            address, {maximumTileBytes, 20},
            [this, key, before](const BoundedHttpGet::Result &result) { arrived(key, result, before); }, validators);
    }
}

std::optional<MapTileLoader::Kept> MapTileLoader::kept(const QUrl &address) const
{
    if (!m_disk)
        return std::nullopt;
    const QNetworkCacheMetaData meta = m_disk->metaData(address);
    if (!meta.isValid())
        return std::nullopt;
    const std::unique_ptr<QIODevice> data(m_disk->data(address));
    if (!data)
        return std::nullopt;
    Kept found;
    found.bytes = data->read(maximumTileBytes + 1);
    if (found.bytes.isEmpty() || found.bytes.size() > maximumTileBytes)
        return std::nullopt;
    found.fresh = meta.expirationDate().isValid() && meta.expirationDate() > QDateTime::currentDateTimeUtc();
    for (const auto &[name, value] : meta.rawHeaders()) {
        if (name.compare("etag", Qt::CaseInsensitive) == 0)
            found.etag = value;
        else if (name.compare("last-modified", Qt::CaseInsensitive) == 0)
            found.lastModified = value;
    }
    return found;
}

void MapTileLoader::keep(const QUrl &address, const BoundedHttpGet::Result &result, const QByteArray &bytes)
{
    bool storable = true;
    const QDateTime until = freshUntil(result.headers, &storable);
    if (!m_disk || !storable)
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(address);
    meta.setSaveToDisk(true);
    meta.setExpirationDate(until);
    meta.setLastModified(httpDate(headerOf(result.headers, "last-modified")));
    QNetworkCacheMetaData::RawHeaderList validators;
    for (const char *name : {"ETag", "Last-Modified"})
        if (const QByteArray value = headerOf(result.headers, name); !value.isEmpty())
            validators.append({QByteArray(name), value});
    meta.setRawHeaders(validators);
    if (result.httpStatus == 304) {
        // Still the same: only its time is new.
        m_disk->updateMetaData(meta);
        return;
    }
    if (QIODevice *device = m_disk->prepare(meta)) {
        if (device->write(bytes) == bytes.size())
            m_disk->insert(device);
        else
            m_disk->remove(address);
    }
}

void MapTileLoader::arrived(const TileKey &key, const BoundedHttpGet::Result &result, const std::optional<Kept> &before)
{
    const quint64 id = keyOf(key);
    // The handle of a finished request: nothing left to cancel.
    m_inFlight.erase(id);
    if (result.httpStatus == 304 && before) {
        keep(url(key), result, before->bytes);
        startDecoding(key, before->bytes);
    } else if (result.error) {
        failed(key, *result.error);
    } else {
        m_pendingKeep.insert(id, result);
        startDecoding(key, result.body);
    }
    fetchMore();
}

void MapTileLoader::startDecoding(const TileKey &key, const QByteArray &bytes)
{
    m_decoding.insert(keyOf(key));
    m_decoders.start([this, key, bytes] {
        const Decoded tile = decode(bytes);
        // Posted to this loader's thread; dropped if the loader is gone by then.
        QMetaObject::invokeMethod(this, [this, key, tile] { decoded(key, tile); }, Qt::QueuedConnection);
    });
}

void MapTileLoader::decoded(const TileKey &key, const Decoded &tile)
{
    const quint64 id = keyOf(key);
    m_decoding.remove(id);
    // Kept on disk only once it proved to be a tile.
    const BoundedHttpGet::Result fetched = m_pendingKeep.take(id);
    if (!tile.image.isNull() && fetched.httpStatus != 0)
        keep(url(key), fetched, fetched.body);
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
