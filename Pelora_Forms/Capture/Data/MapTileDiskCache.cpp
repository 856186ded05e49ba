/*
 * Keeps each map tile as one file in a folder opened once as a descriptor, so later stats, opens,
 * renames and unlinks are made relative to it without following links. A file holds a magic line,
 * then name and value lines, then an empty line, then exactly length picture bytes; encoded()
 * writes that form and decoded() rejects anything else. keep() writes a dot-prefixed temporary and
 * renames it over the tile's name. m_used tracks the folder's total: usedBytes() counts it lazily,
 * and makeRoom() recounts it while deleting the oldest files. find() drops any file it can't read
 * as a tile.
 */
#include "MapTileDiskCache.h"

#include "AppPaths.h"
#include "RegularFileReader.h"
#include "SystemErrorText.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray magic = QByteArrayLiteral("PeloraForms map tile 1\n");
const QByteArray suffix = QByteArrayLiteral(".tile");
// Where QNetworkDiskCache kept the tiles of earlier versions.
const char *const formerLayout[] = {"data8", "prepared"};

// What a service says is kept only when it can't break the header's lines.
bool isKeepable(const QByteArray &value)
{
    // The 1024-byte cap on each value keeps the whole header well under headerLimit.
    return value.size() <= 1024 && !value.contains('\n') && !value.contains('\r');
}

QByteArray encoded(const MapTileDiskCache::Tile &tile)
{
    QByteArray file = magic;
    file += "fresh-until: ";
    // An invalid freshUntil still writes the line, with an empty value, which decoded() reads back
    // as invalid.
    if (tile.freshUntil.isValid())
        file += QByteArray::number(tile.freshUntil.toMSecsSinceEpoch());
    file += '\n';
    if (!tile.etag.isEmpty() && isKeepable(tile.etag))
        file += "etag: " + tile.etag + '\n';
    if (!tile.lastModified.isEmpty() && isKeepable(tile.lastModified))
        file += "last-modified: " + tile.lastModified + '\n';
    // The empty line after length ends the header; decoded() then requires exactly this many bytes
    // to follow.
    file += "length: " + QByteArray::number(tile.bytes.size()) + "\n\n";
    file += tile.bytes;
    return file;
}

// The tile a kept file holds; none when it is not whole or not ours.
std::optional<MapTileDiskCache::Tile> decoded(const QByteArray &file, qint64 maximumTileBytes)
{
    if (!file.startsWith(magic))
        return std::nullopt;
    MapTileDiskCache::Tile tile;
    std::optional<qint64> length;
    qsizetype at = magic.size();
    for (;;) {
        const qsizetype newline = file.indexOf('\n', at);
        // A header line that ends past headerLimit (counted from the file's start), or that has no
        // newline, marks the file as not whole.
        if (newline < 0 || newline > MapTileDiskCache::headerLimit)
            return std::nullopt;
        const QByteArray line = file.mid(at, newline - at);
        at = newline + 1;
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(": ");
        // colon <= 0 also rejects a line whose name is empty.
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 2);
        bool ok = true;
        // Unknown names are skipped, but a number that doesn't parse fails the whole file.
        if (name == "fresh-until" && !value.isEmpty())
            tile.freshUntil = QDateTime::fromMSecsSinceEpoch(value.toLongLong(&ok), Qt::UTC);
        else if (name == "etag")
            tile.etag = value;
        else if (name == "last-modified")
            tile.lastModified = value;
        else if (name == "length")
            length = value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // A truncated or padded file fails the exact length check: for example, length 5000 with 4999
    // bytes after the empty line.
    if (!length || *length <= 0 || *length > maximumTileBytes || file.size() - at != *length)
        return std::nullopt;
    tile.bytes = file.mid(at);
    return tile;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted call is retried, and a short write continues where it stopped; zero bytes
        // written counts as failure, so the loop can't spin.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// Removes name in folder with all it holds; a link is removed itself.
void removeTree(int folder, const QByteArray &name, int depth = 0)
{
    // With O_NOFOLLOW a link fails to open as a folder, so it falls through to unlinkat and the
    // link itself is removed; plain files take the same path.
    const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
        ::unlinkat(folder, name.constData(), 0);
        return;
    }
    // Past depth 8 the descent stops and that folder's contents are left, which bounds the
    // recursion.
    if (depth > 8) {
        ::close(inner);
        return;
    }
    if (DIR *dir = ::fdopendir(inner)) {
        // All names are gathered first, so the listing isn't read while its entries are being
        // deleted.
        QList<QByteArray> children;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray child(entry->d_name);
            if (child != "." && child != "..")
                children.append(child);
        }
        for (const QByteArray &child : children)
            removeTree(::dirfd(dir), child, depth + 1);
        ::closedir(dir);
    } else {
        ::close(inner);
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

// Size and modification time come from fstatat; makeRoom() orders files by written.
struct KeptFile {
    QByteArray name;
    qint64 size;
    struct timespec written;
};

// The kept tiles of the folder; leftovers of writes that never ended go.
QList<KeptFile> keptFiles(int folder)
{
    QList<KeptFile> files;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return files;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // contains() also lets temporaries such as .<name>.tile.<random> through, so they can be
        // removed below; only names ending in .tile are counted.
        if (!name.contains(suffix))
            continue;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Only this process writes here, and never across a turn of its loop.
        if (name.startsWith('.'))
            ::unlinkat(folder, name.constData(), 0);
        else if (name.endsWith(suffix))
            files.append({name, qint64(info.st_size), info.st_mtim});
    }
    ::closedir(dir);
    return files;
}

} // namespace

MapTileDiskCache::MapTileDiskCache(const QString &folder, qint64 maximumTileBytes, qint64 maximumFolderBytes)
    : m_path(folder), m_maximumTileBytes(maximumTileBytes), m_maximumFolderBytes(maximumFolderBytes)
{
    AppPaths::ensureFolder(folder);
    // The folder itself, never where a link would lead.
    m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_folder < 0) {
        qWarning().noquote() << QStringLiteral("Map tiles are not kept on disk: %1 can't be used (%2)")
                                    .arg(folder, SystemErrorText::of(errno));
        return;
    }
    // Folders of the former layout are removed on a pool thread. Each removal gets its own
    // duplicated descriptor, so it stays open whatever happens to m_folder.
    for (const char *former : formerLayout) {
        struct stat info {};
        if (::fstatat(m_folder, former, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Up to the size of the folder in small files: away from the screen.
        const int handle = ::dup(m_folder);
        if (handle >= 0)
            QThreadPool::globalInstance()->start([handle, name = QByteArray(former)] {
                removeTree(handle, name);
                ::close(handle);
            });
    }
}

MapTileDiskCache::~MapTileDiskCache()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

QString MapTileDiskCache::fileName(const QUrl &address)
{
    // SHA-256 gives 64 hex characters, so every name has the same length and shows nothing of the
    // address.
    return QString::fromLatin1(QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha256).toHex() +
                               suffix);
}

std::optional<MapTileDiskCache::Tile> MapTileDiskCache::find(const QUrl &address, QString *dropped)
{
    if (!isUsable())
        return std::nullopt;
    // The read is capped at one tile plus its header, so an oversized file is refused rather than
    // loaded.
    const qint64 limit = m_maximumTileBytes + headerLimit;
    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> file = RegularFileReader::read(m_path + QLatin1Char('/') + fileName(address), limit,
                                                                   &failure, RegularFileReader::Links::refuse);
    QString problem;
    if (file) {
        if (std::optional<Tile> tile = decoded(*file, m_maximumTileBytes))
            return tile;
        problem = QStringLiteral("it is damaged");
    } else if (failure.problem == RegularFileReader::Problem::cannotOpen && failure.missing) {
        return std::nullopt;
    } else {
        problem = RegularFileReader::reason(failure, limit);
    }
    // Dropping the unusable file makes the next find miss, so the tile is fetched again.
    drop(address);
    if (dropped)
        *dropped = problem;
    return std::nullopt;
}

void MapTileDiskCache::drop(const QUrl &address)
{
    if (!isUsable())
        return;
    const QByteArray name = QFile::encodeName(fileName(address));
    struct stat info {};
    if (::fstatat(m_folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // unlinkat removes the name: a link itself, never what it leads to.
    if (S_ISDIR(info.st_mode) || ::unlinkat(m_folder, name.constData(), 0) != 0) {
        qWarning().noquote() << QStringLiteral("The kept map tile %1/%2 can't be removed")
                                    .arg(m_path, QString::fromLatin1(name));
        return;
    }
    // m_used changes only when it was already counted, and only by a regular file's size.
    if (m_used && S_ISREG(info.st_mode))
        *m_used -= qint64(info.st_size);
}

bool MapTileDiskCache::keep(const QUrl &address, const Tile &tile)
{
    if (!isUsable() || tile.bytes.isEmpty() || tile.bytes.size() > m_maximumTileBytes)
        return false;
    // Counts the folder now if it hasn't been, because the update after the rename dereferences
    // m_used.
    usedBytes();
    const QByteArray file = encoded(tile);
    const QByteArray name = QFile::encodeName(fileName(address));
    // The random base-36 suffix together with O_EXCL gives each attempt a new name; the leading
    // dot marks it as unfinished for keptFiles().
    const QByteArray temporary =
        '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const int fd =
        ::openat(m_folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, file);
    // close can also report a failed write, so both steps must succeed.
    written = ::close(fd) == 0 && written;
    struct stat before {};
    // The old file's size is read before the rename, so the total can subtract what gets replaced.
    const bool replaces =
        ::fstatat(m_folder, name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(before.st_mode);
    // A link under the name is replaced itself, never written through.
    if (!written || ::renameat(m_folder, temporary.constData(), m_folder, name.constData()) != 0) {
        ::unlinkat(m_folder, temporary.constData(), 0);
        return false;
    }
    *m_used += qint64(file.size()) - (replaces ? qint64(before.st_size) : 0);
    // Past the limit, makeRoom() recounts from the listing rather than trusting the running total.
    if (*m_used > m_maximumFolderBytes)
        makeRoom(name);
    return true;
}

qint64 MapTileDiskCache::usedBytes()
{
    if (!m_used) {
        qint64 total = 0;
        for (const KeptFile &kept : keptFiles(m_folder))
            total += kept.size;
        m_used = total;
    }
    return *m_used;
}

void MapTileDiskCache::makeRoom(const QByteArray &justKept)
{
    QList<KeptFile> files = keptFiles(m_folder);
    // Oldest modification time first; nanoseconds break ties within a second.
    std::sort(files.begin(), files.end(), [](const KeptFile &a, const KeptFile &b) {
        if (a.written.tv_sec != b.written.tv_sec)
            return a.written.tv_sec < b.written.tv_sec;
        return a.written.tv_nsec < b.written.tv_nsec;
    });
    qint64 total = 0;
    for (const KeptFile &kept : files)
        total += kept.size;
    // The oldest written first, to a tenth below the most, so that the next
    // few tiles do not walk the folder again.
    const qint64 goal = m_maximumFolderBytes / 10 * 9;
    // With a 1000-byte limit the goal is 1000 / 10 * 9 = 900, so deletion stops once 900 bytes or
    // fewer remain.
    for (const KeptFile &kept : files) {
        if (total <= goal)
            break;
        // Written within the same tick of the clock as older ones, maybe.
        if (kept.name == justKept)
            continue;
        // A file that can't be removed stays counted in total.
        if (::unlinkat(m_folder, kept.name.constData(), 0) == 0)
            total -= kept.size;
    }
    // The recount from the listing replaces the running total.
    m_used = total;
}
