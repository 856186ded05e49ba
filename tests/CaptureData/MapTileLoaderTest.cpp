// Map tiles: only whole pictures of the tile size are decoded, and a tile
// that fails is not fetched again and again.
#include "MapTileLoader.h"
#include "FakeHttpServer.h"
#include "PlacesTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

using PlacesTest::waitFor;

namespace {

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
    QImage image(size, QImage::Format_Mono);
    image.fill(1);
    return encoded(image, "PNG");
}

// Noise, so that a cut file lacks most of its rows.
QByteArray noisyTile(const char *format)
{
    QImage image(MapTileLoader::tilePixels, MapTileLoader::tilePixels, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    return encoded(image, format);
}

} // namespace

TEST(MapTileLoader, OnlyWholePicturesOfTheTileSizeAreDecoded)
{
    const QByteArray noisy = noisyTile("PNG");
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
        const MapTileLoader::Decoded tile = MapTileLoader::decode(c.bytes);
        if (!c.problem) {
            EXPECT_TRUE(tile.problem.isEmpty()) << tile.problem.toStdString();
            EXPECT_EQ(tile.image.size(), QSize(256, 256));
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
    EXPECT_EQ(requestsFor("/5/1/1.png"), 1);
    EXPECT_EQ(requestsFor("/5/2/1.png"), 1);
    EXPECT_EQ(loaded, 0);
    // Said once, until a tile comes again.
    EXPECT_EQ(failures.size(), 1);

    ASSERT_TRUE(waitFor([&] { return loader.tile({5, 0, 1}) != nullptr; }));
    EXPECT_EQ(loader.tile({5, 0, 1})->size(), QSize(256, 256));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(requestsFor("/5/0/1.png"), 1);
}

TEST(MapTileLoader, ATileIsKeptOnDiskForTheTimeTheServiceAllowsThenAskedAgainWithItsTag)
{
    TempRoot root;
    const QByteArray tile = plainPNG({256, 256});
    FakeHttpServer server([&](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.contentType = "image/png";
        if (request.path == "/1/0/0.png") {
            response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=3600"));
        } else if (request.path == "/1/1/0.png") {
            response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "no-cache"));
            response.headers.append(std::pair<QByteArray, QByteArray>("ETag", "\"v1\""));
            if (request.header("if-none-match") == "\"v1\"") {
                response.status = 304;
                return response;
            }
        } else if (request.path == "/1/0/1.png") {
            response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "no-store"));
        }
        response.body = tile;
        return response;
    });
    const QString address = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port());
    const MapTileLoader::TileKey keys[] = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
    const auto requestsFor = [&](const QString &path) {
        QList<QByteArray> tags;
        for (const FakeHttpRequest &request : server.requests())
            if (request.path == path)
                tags.append(request.header("if-none-match"));
        return tags;
    };
    // Each new map (a new loader) finds what the last one kept.
    for (int map = 0; map < 2; ++map) {
        SCOPED_TRACE(map);
        MapTileLoader loader(address);
        for (const auto &key : keys)
            ASSERT_TRUE(waitFor([&] { return loader.tile(key) != nullptr; }));
        EXPECT_EQ(loader.tile(keys[1])->size(), QSize(256, 256));
    }
    // Fresh for an hour: asked once.
    EXPECT_EQ(requestsFor("/1/0/0.png").size(), 1);
    // Asked again each time, with its tag; "not modified" is the tile kept.
    EXPECT_EQ(requestsFor("/1/1/0.png"), (QList<QByteArray>{"", "\"v1\""}));
    // Never kept.
    EXPECT_EQ(requestsFor("/1/0/1.png").size(), 2);
}
