#include "MapTileLoader.h"

#include "AppPaths.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QImageReader>
#include <QLocale>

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
// max-age, else Expires; invalid when the service gives neither or says
// no-cache (asked again each time). *storable is false when it says
// no-store. Either wins wherever it stands among the directives, also in a
// second Cache-Control line.
QDateTime freshUntil(const QList<HttpClient::Header> &headers, bool *storable)
{
    *storable = true;
    bool noCache = false;
    std::optional<qint64> maxAge;
    for (const auto &[name, value] : headers) {
        if (name.compare("cache-control", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &directive : value.toLower().split(',')) {
            const QByteArray d = directive.trimmed();
            if (d == "no-store")
                *storable = false;
            else if (d == "no-cache" || d.startsWith("no-cache="))
                noCache = true;
            else if (d.startsWith("max-age=") && !maxAge) {
                bool ok = false;
                const qint64 seconds = d.mid(8).toLongLong(&ok);
                maxAge = ok ? seconds : 0;
            }
        }
    }
    if (!*storable || noCache)
        return {};
    if (maxAge)
        return *maxAge > 0 ? QDateTime::currentDateTimeUtc().addSecs(*maxAge) : QDateTime();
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
        m_disk = std::make_unique<MapTileDiskCache>(AppPaths::caches() + QStringLiteral("/Map tiles"),
                                                    maximumTileBytes, 100 * 1024 * 1024);
        if (!m_disk->isUsable())
            m_disk.reset();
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
        std::optional<MapTileDiskCache::Tile> before;
        if (m_disk && !m_distrusted.contains(id)) {
            // Checked before any of it is read: a regular file no larger
            // than a tile's file, else dropped.
            QString dropped;
            before = m_disk->find(url(key), &dropped);
            if (!dropped.isEmpty())
                qWarning().noquote() << QStringLiteral("A kept map tile for %1 was dropped and is fetched again: %2")
                                            .arg(BoundedHttpGet::describe(url(key)), dropped);
        }
        if (before && before->isFresh(QDateTime::currentDateTimeUtc())) {
            startDecoding(key, before->bytes, Source::disk);
            continue;
        }
        fetch(key, before);
    }
}

void MapTileLoader::fetch(const TileKey &key, const std::optional<MapTileDiskCache::Tile> &before)
{
    BoundedHttpGet::Headers validators;
    if (before && !before->etag.isEmpty())
        validators.append({"If-None-Match", before->etag});
    if (before && !before->lastModified.isEmpty())
        validators.append({"If-Modified-Since", before->lastModified});
    m_inFlight[keyOf(key)] = BoundedHttpGet::get(
        url(key), {maximumTileBytes, 20},
        [this, key, before](const BoundedHttpGet::Result &result) { arrived(key, result, before); }, validators);
}

void MapTileLoader::keep(const QUrl &address, const BoundedHttpGet::Result &result, const QByteArray &bytes)
{
    if (!m_disk)
        return;
    bool storable = true;
    MapTileDiskCache::Tile tile;
    tile.freshUntil = freshUntil(result.headers, &storable);
    if (!storable) {
        // What was kept before is not to be shown again either.
        m_disk->drop(address);
        return;
    }
    tile.bytes = bytes;
    tile.etag = headerOf(result.headers, "etag");
    tile.lastModified = headerOf(result.headers, "last-modified");
    m_disk->keep(address, tile);
}

void MapTileLoader::arrived(const TileKey &key, const BoundedHttpGet::Result &result,
                            const std::optional<MapTileDiskCache::Tile> &before)
{
    const quint64 id = keyOf(key);
    // The handle of a finished request: nothing left to cancel.
    m_inFlight.erase(id);
    if (result.httpStatus == 304 && before) {
        // Still the same: kept again with its new time once it proves whole,
        // with the validators it had unless the answer brings new ones.
        BoundedHttpGet::Result same = result;
        same.body = before->bytes;
        if (headerOf(same.headers, "etag").isEmpty() && !before->etag.isEmpty())
            same.headers.append({"ETag", before->etag});
        if (headerOf(same.headers, "last-modified").isEmpty() && !before->lastModified.isEmpty())
            same.headers.append({"Last-Modified", before->lastModified});
        m_pendingKeep.insert(id, same);
        startDecoding(key, before->bytes, Source::disk);
    } else if (result.error) {
        failed(key, *result.error);
    } else {
        m_pendingKeep.insert(id, result);
        startDecoding(key, result.body, Source::service);
    }
    fetchMore();
}

void MapTileLoader::startDecoding(const TileKey &key, const QByteArray &bytes, Source source)
{
    m_decoding.insert(keyOf(key));
    m_decoders.start([this, key, bytes, source] {
        const Decoded tile = decode(bytes);
        // Posted to this loader's thread; dropped if the loader is gone by then.
        QMetaObject::invokeMethod(
            this, [this, key, tile, source] { decoded(key, tile, source); }, Qt::QueuedConnection);
    });
}

void MapTileLoader::decoded(const TileKey &key, const Decoded &tile, Source source)
{
    const quint64 id = keyOf(key);
    m_decoding.remove(id);
    const BoundedHttpGet::Result fetched = m_pendingKeep.take(id);
    if (tile.image.isNull()) {
        if (source == Source::disk)
            return dropKept(key, QStringLiteral("it %1").arg(tile.problem));
        failed(key, QStringLiteral("a tile from %1 %2").arg(BoundedHttpGet::describe(url(key)), tile.problem));
        return;
    }
    // Kept on disk only once it proved to be a tile.
    if (fetched.httpStatus != 0)
        keep(url(key), fetched, fetched.body);
    const int kilobytes = std::max<qsizetype>(1, tile.image.sizeInBytes() / 1024);
    m_memory.insert(id, new QImage(tile.image), kilobytes);
    m_failing = false;
    Q_EMIT tileLoaded();
}

void MapTileLoader::dropKept(const TileKey &key, const QString &why)
{
    const QUrl address = url(key);
    qWarning().noquote() << QStringLiteral("A kept map tile for %1 was dropped and is fetched again: %2")
                                .arg(BoundedHttpGet::describe(address), why);
    if (m_disk)
        m_disk->drop(address);
    // Its file is not read again, also when it could not be removed.
    m_distrusted.insert(keyOf(key));
    m_wanted.removeAll(key);
    m_wanted.append(key);
    fetchMore();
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
