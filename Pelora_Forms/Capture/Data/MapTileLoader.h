#pragma once

#include "BoundedHttpGet.h"
#include "MapTileDiskCache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <unordered_map>

// Map tiles from an XYZ address such as https://tiles.example/{z}/{x}/{y}.png,
// kept in memory (the most recently used, up to about 64 MB of pictures) and
// on disk in Caches/"Map tiles" (up to 100 MB; fresh for the time the service's
// Cache-Control or Expires allows, then asked again with its ETag or date,
// and a "304 Not Modified" keeps it; never kept when the service says
// no-store, always asked again when it says no-cache). A kept tile that is
// not a whole tile file (too large, not a regular file, damaged, not a
// picture of the tile size) is dropped and fetched again at once. A tile not
// at hand is fetched, a few at a time, the newest wanted first, and decoded
// away from the main thread; tileLoaded says when it came. A tile that fails
// (no answer, not a picture, not 256 by 256 pixels) is not asked again while
// this loader lives. A failure is said once until a tile comes again.
class MapTileLoader : public QObject {
    Q_OBJECT
public:
    struct TileKey {
        int z = 0;
        int x = 0;
        int y = 0;
        friend bool operator==(const TileKey &a, const TileKey &b) { return a.z == b.z && a.x == b.x && a.y == b.y; }
    };

    // An empty template loads nothing.
    explicit MapTileLoader(const QString &urlTemplate, QObject *parent = nullptr);
    ~MapTileLoader() override;

    bool hasSource() const { return !m_template.isEmpty(); }
    // The tile when it is at hand; otherwise none, and it is fetched unless
    // it failed before.
    const QImage *tile(const TileKey &key);
    // Forgets the wanted tiles not fetched yet (the view moved on).
    void forgetWanted();
    QUrl url(const TileKey &key) const;

    static constexpr int parallelRequests = 4;
    static constexpr qint64 maximumTileBytes = 1024 * 1024;
    static constexpr int tilePixels = 256;

    // The tile a fetched file holds, in the form painting wants; or why it
    // holds none. The picture's size is read from its header first: a file
    // that would decode to anything but tilePixels square is never decoded.
    struct Decoded {
        QImage image;
        QString problem; // empty when image is the tile
    };
    static Decoded decode(const QByteArray &bytes);

Q_SIGNALS:
    void tileLoaded();
    void loadingFailed(const QString &error);

private:
    // Where the bytes being decoded came from.
    enum class Source { service, disk };
    void fetchMore();
    void fetch(const TileKey &key, const std::optional<MapTileDiskCache::Tile> &before);
    void keep(const QUrl &url, const BoundedHttpGet::Result &result, const QByteArray &bytes);
    void arrived(const TileKey &key, const BoundedHttpGet::Result &result,
                 const std::optional<MapTileDiskCache::Tile> &before);
    void startDecoding(const TileKey &key, const QByteArray &bytes, Source source);
    void decoded(const TileKey &key, const Decoded &tile, Source source);
    // A kept tile that proved no tile: gone from disk, and fetched.
    void dropKept(const TileKey &key, const QString &why);
    void failed(const TileKey &key, const QString &error);
    bool isPending(quint64 id) const;

    QString m_template;
    std::unique_ptr<MapTileDiskCache> m_disk;
    QCache<quint64, QImage> m_memory;
    QList<TileKey> m_wanted;
    std::unordered_map<quint64, Cancellable> m_inFlight;
    QSet<quint64> m_decoding;
    // Fetched tiles being decoded, kept on disk once they prove whole.
    QHash<quint64, BoundedHttpGet::Result> m_pendingKeep;
    QSet<quint64> m_failed;
    // Tiles whose kept file proved no tile: fetched without it from now on.
    QSet<quint64> m_distrusted;
    bool m_failing = false;
    // Last, so that it is gone (its decodes waited for) before the rest.
    QThreadPool m_decoders;
};
