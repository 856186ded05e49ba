// Map tiles: only whole pictures of the tile size are decoded, a tile that
// fails is not fetched again and again, and a kept tile is kept as long as
// its service allows and read only once it proved to be a whole tile file.
#include "MapTileLoader.h"
#include "AppPaths.h"
#include "FakeHttpServer.h"
#include "MapTileDiskCache.h"
#include "PipeWatchdog.h"
#include "PlacesTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using PlacesTest::waitFor;

namespace {

// Saves the image into an in-memory buffer in the given format, so tests get a tile's file bytes
// without touching disk.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One colour: a picture thousands of pixels a side fits in a few KB.
QByteArray plainPNG(QSize size)
{
    // One bit per pixel: even 4500×4500 takes only about 2.5 MB in memory (4500×4500/8 bytes).
    QImage image(size, QImage::Format_Mono);
    image.fill(1);
    return encoded(image, "PNG");
}

// Noise, so that a cut file lacks most of its rows.
QByteArray noisyTile(const char *format)
{
    // Exactly tilePixels a side, so only the format or a cut decides how decode treats it.
    QImage image(MapTileLoader::tilePixels, MapTileLoader::tilePixels, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same bytes and the same cut, on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    return encoded(image, format);
}

QString keptFolder()
{
    return AppPaths::caches() + "/Map tiles";
}

// Every item kept below the tile folder but folders, whatever its layout.
QStringList keptItems()
{
    QStringList items;
    // System lets a named pipe count and Hidden a dot file, at any depth, so a spoiled entry is
    // found whatever the layout.
    QDirIterator it(keptFolder(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        items.append(it.next());
    return items;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An absent or unreadable file gives empty bytes, so a before-and-after comparison still
    // works.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What this process has read by system calls so far (files and sockets).
qint64 bytesReadSoFar()
{
    // Linux only: rchar in /proc/self/io counts the bytes this process took through read-like
    // system calls; -1 when that line is not found.
    std::ifstream io("/proc/self/io");
    std::string name;
    qint64 value = 0;
    // Each line reads as a name with a trailing colon, then a number, as in rchar: 1234.
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}

using Header = std::pair<QByteArray, QByteArray>;

// Opens `maps` maps one after the other, each a new loader that finds what
// the last one kept, and waits on each for tiles 0 to count - 1 of row 0 at zoom 4.
void showTilesOnMaps(const FakeHttpServer &server, int maps, int count)
{
    const QString address = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port());
    for (int map = 0; map < maps; ++map) {
        SCOPED_TRACE(map);
        // Each loader is destroyed at the end of its pass before the next is built, so a later map
        // sees only what the earlier one kept on disk.
        MapTileLoader loader(address);
        for (int index = 0; index < count; ++index)
            ASSERT_TRUE(waitFor([&] { return loader.tile({4, index, 0}) != nullptr; }));
    }
}

// The If-None-Match of each request for that tile, in order ("" when none).
QList<QByteArray> tagsAskedFor(const FakeHttpServer &server, int index)
{
    QList<QByteArray> asked;
    for (const FakeHttpRequest &request : server.requests())
        if (request.path == QStringLiteral("/4/%1/0.png").arg(index))
            asked.append(request.header("if-none-match"));
    return asked;
}

} // namespace

TEST(MapTileLoader, OnlyWholePicturesOfTheTileSizeAreDecoded)
{
    const QByteArray noisy = noisyTile("PNG");
    // The 4500×4500 PNG is only a few KB, so its pixel size, not its byte count, must refuse it; a
    // cut noisy PNG is not a whole picture, while bytes that are no picture at all, an HTML page
    // or nothing, are not a picture.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *problem; // none: decoded
    } cases[] = {
        {"a PNG tile", plainPNG({256, 256}), nullptr},
        {"a JPEG tile", noisyTile("JPEG"), nullptr},
        {"a small file of 4500 by 4500 pixels", plainPNG({4500, 4500}), "is 4500×4500 pixels, not 256×256"},
        {"a tile of twice the size", plainPNG({512, 512}), "is 512×512 pixels, not 256×256"},
        {"a pixel short", plainPNG({256, 255}), "is 256×255 pixels, not 256×256"},
        {"cut short", noisy.left(noisy.size() / 2), "is not a whole picture"},
        {"an error page", "<html>Not found</html>", "is not a picture"},
        {"nothing", QByteArray(), "is not a picture"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // decode needs no loader: it works on the bytes alone, and an empty problem means the
        // image is usable.
        const MapTileLoader::Decoded tile = MapTileLoader::decode(c.bytes);
        if (!c.problem) {
            EXPECT_TRUE(tile.problem.isEmpty()) << tile.problem.toStdString();
            EXPECT_EQ(tile.image.size(), QSize(256, 256));
            // PNG and JPEG alike come out as 256×256 RGB32, one format whatever the service sends.
            EXPECT_EQ(tile.image.format(), QImage::Format_RGB32);
        } else {
            EXPECT_EQ(tile.problem, QString::fromUtf8(c.problem));
            EXPECT_TRUE(tile.image.isNull());
        }
    }
}

TEST(MapTileLoader, ATileThatFailsIsSaidOnceAndNotFetchedAgainWhileTheOthersCome)
{
    TempRoot root;
    const QByteArray oversized = plainPNG({4500, 4500});
    const QByteArray tile = plainPNG({256, 256});
    // The handler picks the answer by path: /5/1/1 gets too large a picture, /5/2/1 a 404, any
    // other a good tile.
    FakeHttpServer server([&](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.contentType = "image/png";
        if (request.path == "/5/1/1.png")
            response.body = oversized;
        else if (request.path == "/5/2/1.png")
            response.status = 404;
        else
            response.body = tile;
        return response;
    });
    MapTileLoader loader(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port()));
    QStringList failures;
    int loaded = 0;
    QObject::connect(&loader, &MapTileLoader::loadingFailed, [&](const QString &e) { failures.append(e); });
    QObject::connect(&loader, &MapTileLoader::tileLoaded, [&] { ++loaded; });
    const auto requestsFor = [&](const QString &path) {
        int count = 0;
        for (const FakeHttpRequest &request : server.requests())
            count += request.path == path;
        return count;
    };

    // The first ask returns null and starts the fetch.
    EXPECT_EQ(loader.tile({5, 1, 1}), nullptr);
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }));
    EXPECT_TRUE(failures.first().contains("/5/1/1.png is 4500×4500 pixels, not 256×256"))
        << failures.first().toStdString();
    // The map asks for the tiles it shows at every frame.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(loader.tile({5, 1, 1}), nullptr);
        loader.tile({5, 2, 1});
        PlacesTest::spin(10);
    }
    // Twenty frames asking for both failing tiles still made one request each: a failed tile is
    // remembered, not retried at every frame.
    EXPECT_EQ(requestsFor("/5/1/1.png"), 1);
    EXPECT_EQ(requestsFor("/5/2/1.png"), 1);
    EXPECT_EQ(loaded, 0);
    // Said once, until a tile comes again.
    EXPECT_EQ(failures.size(), 1);

    // A good tile in the same row still loads, with one tileLoaded and one request, so the
    // failures do not hold the others back.
    ASSERT_TRUE(waitFor([&] { return loader.tile({5, 0, 1}) != nullptr; }));
    EXPECT_EQ(loader.tile({5, 0, 1})->size(), QSize(256, 256));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(requestsFor("/5/0/1.png"), 1);
}

TEST(MapTileLoader, AKeptTileThatIsNoWholeTileFileIsDroppedUnreadAndFetchedAgainAtOnce)
{
    TempRoot root;
    const QByteArray tile = noisyTile("PNG");
    FakeHttpServer server([&](const FakeHttpRequest &) {
        FakeHttpResponse response;
        response.contentType = "image/png";
        // A day's max-age keeps the kept tile fresh, so a second request can only come from the
        // loader refusing the kept file.
        response.headers.append(Header("Cache-Control", "max-age=86400"));
        response.body = tile;
        return response;
    });
    const QString address = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port());
    const MapTileLoader::TileKey key{3, 2, 1};
    const QString outside = root.path() + "/outside.tile";
    // truncate grows a file to 1 GiB without writing its bytes, or cuts it short.
    const auto resize = [](const QString &path, qint64 size) {
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
    };
    const struct {
        const char *what;
        std::function<void(const QString &kept)> spoil;
    } cases[] = {
        {"grown to 1 GiB", [&](const QString &kept) { resize(kept, qint64(1) << 30); }},
        {"a named pipe",
         [](const QString &kept) {
             // With no writer, opening a named pipe for reading blocks; the watchdog below reports
             // a loader that waits on it.
             ASSERT_TRUE(QFile::remove(kept));
             ASSERT_EQ(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0);
         }},
        {"a link to a whole tile file elsewhere",
         [&](const QString &kept) {
             QFile::remove(outside);
             // The whole tile moves outside and a link takes its place: the file is whole but
             // reached through a link, and what it leads to must stay as it was.
             ASSERT_TRUE(QFile::rename(kept, outside));
             ASSERT_TRUE(QFile::link(outside, kept));
         }},
        {"cut short", [&](const QString &kept) { resize(kept, QFileInfo(kept).size() / 2); }},
        {"damaged",
         [](const QString &kept) {
             QFile file(kept);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             const qint64 size = file.size();
             // The size stays the same, with the second half overwritten by x, so only decoding
             // the picture finds the damage.
             file.seek(size / 2);
             file.write(QByteArray(size - size / 2, 'x'));
         }},
        {"empty", [&](const QString &kept) { resize(kept, 0); }},
    };
    const auto requests = [&] { return server.requests().size(); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no kept tiles and a cleared request log, so one kept file and a
        // count of two hold per case.
        QDir(keptFolder()).removeRecursively();
        server.clearRequests();
        {
            // The inner scope destroys the first loader before its file is spoiled, so nothing of
            // the tile stays in memory.
            MapTileLoader first(address);
            ASSERT_TRUE(PlacesTest::waitFor([&] { return first.tile(key) != nullptr; }));
        }
        const QStringList kept = keptItems();
        ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
        c.spoil(kept.first());
        // Taken before the second loader runs, to show the link was replaced and not written
        // through.
        const QByteArray outsideBefore = QFile::exists(outside) ? contents(outside) : QByteArray();

        // The map asks at every frame; it must never wait on the pipe.
        PipeWatchdog watchdog({kept.first()}, QString::fromUtf8(c.what), 5);
        const qint64 readBefore = bytesReadSoFar();
        {
            MapTileLoader again(address);
            EXPECT_TRUE(PlacesTest::waitFor([&] { return again.tile(key) != nullptr; })) << "a hole in the map";
        }
        // The file was checked before any of it was read: no more than a
        // few tiles' worth went through read(), not the gigabyte.
        EXPECT_LT(bytesReadSoFar() - readBefore, 8 * 1024 * 1024);
        // Fetched again at once, not left a hole until it expires.
        EXPECT_EQ(requests(), 2);
        // What came is kept in its place as a whole file: the next map reads it.
        EXPECT_TRUE(QFileInfo(kept.first()).isFile() && !QFileInfo(kept.first()).isSymLink());
        {
            MapTileLoader third(address);
            EXPECT_TRUE(PlacesTest::waitFor([&] { return third.tile(key) != nullptr; }));
        }
        // The third loader reads the refetched file from disk: still two requests, one from the
        // first map and one from the second.
        EXPECT_EQ(requests(), 2);
        EXPECT_FALSE(watchdog.fired()) << "the kept tile was waited on";
        if (QFile::exists(outside)) {
            EXPECT_EQ(contents(outside), outsideBefore) << "what the link led to is left alone";
        }
    }
}

TEST(MapTileLoader, TheServicesCacheControlSaysHowLongATileIsKeptAndNoStoreOrNoCacheWinsInAnyOrder)
{
    TempRoot root;
    const QByteArray tile = plainPNG({256, 256});
    const QByteArray tag = "\"v1\"";
    // An HTTP date one hour ahead, written in the C locale so day and month names are English.
    const QByteArray inAnHour =
        QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(3600), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
    // A hundred lines of a day's max-age, then no-store on the last: no-store must win wherever it
    // comes.
    QList<Header> manyLines(100, Header("Cache-Control", "public, max-age=86400"));
    manyLines.append(Header("Cache-Control", "no-store"));
    // 2002 characters with its quotes.
    const QByteArray longTag = '"' + QByteArray(2000, 'e') + '"';
    const struct {
        const char *what;
        QList<Header> headers;
        // The If-None-Match each map sent, one map after the other.
        QList<QByteArray> asked;
    } cases[] = {
        {"max-age", {{"Cache-Control", "max-age=3600"}}, {""}},
        {"Expires in an hour", {{"Expires", inAnHour}}, {""}},
        {"max-age, then no-store", {{"Cache-Control", "max-age=86400, no-store"}}, {"", ""}},
        {"no-store, then max-age", {{"Cache-Control", "no-store, max-age=86400"}}, {"", ""}},
        {"no-store on a line of its own", {{"Cache-Control", "max-age=86400"}, {"Cache-Control", "No-Store"}}, {"", ""}},
        {"max-age, then no-cache", {{"Cache-Control", "max-age=60, no-cache"}, {"ETag", tag}}, {"", tag}},
        {"no-cache, then max-age", {{"Cache-Control", "no-cache, max-age=60"}, {"ETag", tag}}, {"", tag}},
        {"no-cache with an Expires", {{"Cache-Control", "no-cache"}, {"Expires", inAnHour}, {"ETag", tag}}, {"", tag}},
        {"max-age=0", {{"Cache-Control", "max-age=0"}, {"ETag", tag}}, {"", tag}},
        {"no-store after a hundred lines of max-age", manyLines, {"", ""}},
        // Kept without it: a tag that long is no validator worth its room.
        {"no-cache with a tag of 2000 characters", {{"Cache-Control", "no-cache"}, {"ETag", longTag}}, {"", ""}},
    };
    const int count = int(std::size(cases));
    FakeHttpServer server([&](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.contentType = "image/png";
        // The tile's x, the second path segment, picks its case, so each case gets its own tile in
        // row 0 at zoom 4.
        const int index = request.pathSegments().value(1).toInt();
        if (index >= 0 && index < count)
            response.headers = cases[index].headers;
        // Only the exact tag earns a 304 with no body; any other request gets the whole tile.
        if (!request.header("if-none-match").isEmpty() && request.header("if-none-match") == tag) {
            response.status = 304;
            return response;
        }
        response.body = tile;
        return response;
    });
    // Two maps one after the other. One entry asked means the second map sent nothing, its kept
    // tile still fresh; two empty entries mean nothing was kept and the second fetch asked without
    // a tag; an empty entry then the tag means the tile was kept but had to be checked, and the
    // 304 let it stand.
    ASSERT_NO_FATAL_FAILURE(showTilesOnMaps(server, 2, count));
    for (int index = 0; index < count; ++index)
        EXPECT_EQ(tagsAskedFor(server, index), cases[index].asked) << cases[index].what;
}

// What the service says of a tile it has answered before changes what is kept
// of it: a 304 without the tag keeps the tag it had, and a no-store drops
// what was kept, also in a 304.
TEST(MapTileLoader, ALaterAnswerForAKeptTileKeepsItsTagOrDropsItAsTheServiceSays)
{
    TempRoot root;
    const QByteArray tile = plainPNG({256, 256});
    const QByteArray tag = "\"v1\"";
    const Header noCache("Cache-Control", "no-cache");
    const Header noStore("Cache-Control", "no-store");
    struct Answer {
        int status;
        QList<Header> headers;
    };
    const struct {
        const char *what;
        // The answer to each map, one map after the other.
        QList<Answer> answers;
        // The If-None-Match each map sent.
        QList<QByteArray> asked;
    } cases[] = {
        {"304s without the tag", {{200, {noCache, {"ETag", tag}}}, {304, {}}, {304, {}}}, {"", tag, tag}},
        {"a no-store answer, then a tag again",
         {{200, {noCache, {"ETag", tag}}}, {200, {noStore}}, {200, {noCache, {"ETag", tag}}}},
         {"", tag, ""}},
        {"a 304 that says no-store", {{200, {noCache, {"ETag", tag}}}, {304, {noStore}}, {200, {noCache}}},
         {"", tag, ""}},
    };
    const int count = int(std::size(cases));
    QHash<int, int> answered;
    FakeHttpServer server([&](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.contentType = "image/png";
        const int index = request.pathSegments().value(1).toInt();
        // Counts each tile's requests so that map n gets the tile's n-th answer; the
        // post-increment makes the first request turn 0.
        const int turn = answered[index]++;
        if (index < 0 || index >= count || turn >= cases[index].answers.size()) {
            // Any request beyond the scripted answers fails with 500, and it shows up as an extra
            // entry in asked.
            response.status = 500;
            return response;
        }
        const Answer &answer = cases[index].answers[turn];
        response.status = answer.status;
        response.headers = answer.headers;
        if (answer.status == 200)
            response.body = tile;
        return response;
    });
    ASSERT_NO_FATAL_FAILURE(showTilesOnMaps(server, 3, count));
    for (int index = 0; index < count; ++index)
        EXPECT_EQ(tagsAskedFor(server, index), cases[index].asked) << cases[index].what;
}

TEST(MapTileLoader, KeptTilesStayWithinTheirFolderSizeTheOldestWrittenGoingFirst)
{
    TempRoot root;
    const QString folder = root.path() + "/tiles";
    // The loop holds the folder to 10 KB (10240 bytes) after every keep.
    MapTileDiskCache cache(folder, 64 * 1024, 10 * 1024);
    ASSERT_TRUE(cache.isUsable());
    const auto address = [](int i) { return QUrl(QStringLiteral("https://tiles.example/9/%1/0.png").arg(i)); };
    const auto folderBytes = [&] {
        qint64 total = 0;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            total += file.size();
        return total;
    };
    for (int i = 0; i < 12; ++i) {
        MapTileDiskCache::Tile tile;
        // Twelve tiles of 2000 bytes make 24000, over twice the 10240-byte limit, so older ones
        // must go as new ones come.
        tile.bytes = QByteArray(2000, char('a' + i));
        tile.etag = "\"" + QByteArray::number(i) + "\"";
        ASSERT_TRUE(cache.keep(address(i), tile));
        // Written a second apart, the first longest ago.
        QFile file(folder + "/" + MapTileDiskCache::fileName(address(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Setting each file's modification time i−100 seconds back puts the writes one second
        // apart, whatever the clock's resolution or how fast the loop runs.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(i - 100), QFileDevice::FileModificationTime));
        EXPECT_LE(folderBytes(), 10 * 1024) << "after tile " << i;
    }
    // The last ones written are still there, whole; the first went.
    for (int i = 9; i < 12; ++i) {
        const std::optional<MapTileDiskCache::Tile> found = cache.find(address(i));
        ASSERT_TRUE(found.has_value()) << i;
        EXPECT_EQ(found->bytes, QByteArray(2000, char('a' + i)));
        EXPECT_EQ(found->etag, "\"" + QByteArray::number(i) + "\"");
        // keep was given no freshness for these tiles, so none comes back with them.
        EXPECT_FALSE(found->freshUntil.isValid());
    }
    EXPECT_FALSE(cache.find(address(0)).has_value());
}

TEST(MapTileLoader, WhatAnEarlierVersionKeptGoesButNotWhatALinkThereLeadsTo)
{
    TempRoot root;
    const QString outside = root.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile keep(outside + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("not the app's");
    keep.close();
    // Builds a leftover layout: a nested data8 folder with an old file, and links to an outside
    // folder from inside it and from the prepared entry.
    ASSERT_TRUE(QDir().mkpath(keptFolder() + "/data8/f"));
    QFile old(keptFolder() + "/data8/f/0123.d");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'o'));
    old.close();
    ASSERT_TRUE(QFile::link(outside, keptFolder() + "/data8/f/linked"));
    ASSERT_TRUE(QFile::link(outside, keptFolder() + "/prepared"));

    // No tile is asked for; building the loader is what must clear the leftovers.
    MapTileLoader loader(QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    EXPECT_TRUE(PlacesTest::waitFor([] {
        // Done when data8 is gone and prepared is no longer a link.
        return !QFileInfo::exists(keptFolder() + "/data8") && !QFileInfo(keptFolder() + "/prepared").isSymLink();
    }));
    // The outside folder keeps its one file with its text: the links were removed, not followed.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{"keep.txt"});
    EXPECT_EQ(contents(outside + "/keep.txt"), "not the app's");
}
