#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// Map tiles kept on disk between maps: one file per tile address in one
// folder, named by a hash of the address (which may hold a key), holding the
// freshness and validators the service gave, then the picture. A kept file
// is only read when it is a regular file (never a link, never a pipe waited
// on) no larger than a tile may be; one that is anything else, or damaged,
// is dropped, so the tile is fetched again. Files are written whole beside
// their name and then renamed over it; no write, rename or delete goes
// through a link. The oldest written go once the folder holds more than its
// size.
//
// Main thread only; every operation is bounded by the size of one tile
// (keeping may walk the folder once and when it overflows).
class MapTileDiskCache {
public:
    struct Tile {
        QByteArray bytes;
        // Until when it may be shown without asking; invalid: ask each time.
        QDateTime freshUntil;
        QByteArray etag;
        QByteArray lastModified;

        bool isFresh(const QDateTime &now) const { return freshUntil.isValid() && freshUntil > now; }
    };

    // A folder that is a link, or can't be made, keeps nothing.
    MapTileDiskCache(const QString &folder, qint64 maximumTileBytes, qint64 maximumFolderBytes);
    ~MapTileDiskCache();
    MapTileDiskCache(const MapTileDiskCache &) = delete;
    MapTileDiskCache &operator=(const MapTileDiskCache &) = delete;

    bool isUsable() const { return m_folder >= 0; }

    // The kept tile of address; none when none is kept. A file there that is
    // no usable tile is dropped, and *dropped says why.
    std::optional<Tile> find(const QUrl &address, QString *dropped = nullptr);
    // Keeps tile for address in place of what was kept; false when it could not.
    bool keep(const QUrl &address, const Tile &tile);
    void drop(const QUrl &address);

    // The file name a tile's address is kept under.
    static QString fileName(const QUrl &address);
    // Room for the freshness and the validators before the picture.
    static constexpr qint64 headerLimit = 4096;

private:
    // The kept tiles' total size, counted once.
    qint64 usedBytes();
    // The oldest written go, never the one just kept.
    void makeRoom(const QByteArray &justKept);

    QString m_path;
    int m_folder = -1;
    qint64 m_maximumTileBytes;
    qint64 m_maximumFolderBytes;
    std::optional<qint64> m_used;
};
