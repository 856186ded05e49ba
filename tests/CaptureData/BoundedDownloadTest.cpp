// Answers from outside are cut off at their limit as they come: however long
// and fast an answer runs, the app takes no more of it than the limit.
#include "BoundedHttpGet.h"
#include "MapTileLoader.h"
#include "PeliasPlaceProvider.h"
#include "PlacesTestSupport.h"
#include "RawHttpServer.h"
#include "StreamingHttpServer.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

using PlacesTest::waitFor;

namespace {

// Sizes below are in MiB: inTransit is 8 × 1048576 bytes.
constexpr qint64 MB = 1024 * 1024;
// What the connection itself holds between the server and the app (socket
// buffers on both sides) besides what the app has taken.
constexpr qint64 inTransit = 8 * MB;

// Once the answer has begun, the main thread held up a while (drawing, a
// slow screen): what comes in meanwhile must wait for it, not pile up.
void busyMainThread(const StreamingHttpServer &server)
{
    // Waits up to 5 s for the server to start answering, handling events in 5 ms slices.
    QElapsedTimer clock;
    clock.start();
    while (server.answers() == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Then blocks the thread for 300 ms without handling events, so bytes arriving meanwhile are
    // not read by the app.
    QThread::msleep(300);
}

} // namespace

TEST(BoundedDownload, AnAnswerWithoutALengthIsTakenUpToTheLimitAndCutOffAtTheFirstByteBeyond)
{
    // 256 KiB is 262144 bytes, the figure the error text is checked for.
    constexpr qint64 limit = 256 * 1024;
    const struct {
        const char *what;
        qint64 bodyBytes;
        bool whole;
    } cases[] = {
        {"one byte", 1, true},
        {"exactly the limit", limit, true},
        {"one byte more", limit + 1, false},
        {"a gigabyte, streamed", 1024 * MB, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StreamingHttpServer server(c.bodyBytes);
        std::optional<BoundedHttpGet::Result> result;
        Cancellable running = BoundedHttpGet::get(QUrl(server.url("/answer")), {limit, 30},
                                                  [&](BoundedHttpGet::Result r) { result = std::move(r); });
        busyMainThread(server);
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        if (c.whole) {
            EXPECT_FALSE(result->error) << result->error->toStdString();
            EXPECT_EQ(result->body.size(), c.bodyBytes);
        } else {
            ASSERT_TRUE(result->error);
            EXPECT_TRUE(result->error->contains("larger than 262144 bytes")) << result->error->toStdString();
            // A cut-off answer hands over no partial body.
            EXPECT_TRUE(result->body.isEmpty());
            // The server sent less than the limit plus 8 MiB, far below a gigabyte, which shows
            // the app stopped reading rather than draining the answer.
            EXPECT_LT(server.bytesSent(), limit + inTransit);
        }
    }
}

TEST(BoundedDownload, TheGeocoderAndTheTileLoaderTakeNoMoreOfALongAnswerThanTheirLimit)
{
    const struct {
        const char *client;
        qint64 limit;
        // Asks server once; gives the failure reported.
        std::function<std::optional<QString>(StreamingHttpServer &)> ask;
    } cases[] = {
        {"place search", PeliasPlaceProvider::maximumAnswerBytes,
         [](StreamingHttpServer &server) -> std::optional<QString> {
             PlacesConfiguration configuration;
             configuration.geocoderBaseURL = QUrl(server.url("/v1"));
             PeliasPlaceProvider provider(configuration);
             std::optional<PlaceProvider::Places> answer;
             LocalSearchRequest request;
             request.naturalLanguageQuery = QStringLiteral("tate");
             Cancellable running = provider.search(request, [&](PlaceProvider::Places p) { answer = p; });
             busyMainThread(server);
             // Gives nullopt when no answer arrives or the answer carries no error; the ASSERT on
             // the result then fails.
             if (!waitFor([&] { return answer.has_value(); }) || !answer->error)
                 return std::nullopt;
             return answer->error->localizedDescription;
         }},
        {"map tiles", MapTileLoader::maximumTileBytes,
         [](StreamingHttpServer &server) -> std::optional<QString> {
             TempRoot root;
             MapTileLoader loader(server.url("/{z}/{x}/{y}.png"));
             std::optional<QString> failure;
             QObject::connect(&loader, &MapTileLoader::loadingFailed, [&](const QString &e) { failure = e; });
             loader.tile({3, 4, 2});
             busyMainThread(server);
             // The wait's outcome is ignored; on a timeout `failure` stays empty and the caller's
             // ASSERT fails.
             waitFor([&] { return failure.has_value(); });
             return failure;
         }},
    };
    // Read to the close, or one chunk that says it holds a gigabyte: either
    // way cut off at the limit, however the network layer frames it.
    const struct {
        const char *what;
        qint64 bytes;
        bool oneChunk;
    } framings[] = {{"to the close", 4096 * MB, false}, {"one chunk", 1024 * MB, true}};
    for (const auto &c : cases) {
        for (const auto &f : framings) {
            SCOPED_TRACE(std::string(c.client) + ", " + f.what);
            StreamingHttpServer server(f.bytes, "application/json", f.oneChunk);
            const std::optional<QString> failure = c.ask(server);
            ASSERT_TRUE(failure);
            EXPECT_TRUE(failure->contains("larger than")) << failure->toStdString();
            // The client asks only once; it does not retry after the cut-off.
            EXPECT_EQ(server.answers(), 1);
            EXPECT_LT(server.bytesSent(), c.limit + inTransit);
        }
    }
}

TEST(BoundedDownload, TheGeocoderAndTheTileLoaderEndAHeadOrTrailersWithoutEndAndSayWhatTheServiceDid)
{
    using End = RawHttpServer::End;
    // A single header line, fed to the answers below so the head or trailer section runs on
    // without the blank line that would end it.
    const QByteArray unendingHeaders = "X: y\r\n";
    const struct {
        const char *what;
        RawHttpServer::Answer answer;
        const char *reason;
    } answers[] = {
        {"trailer lines without end",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n", End::close, true, 4096 * MB,
          unendingHeaders},
         "could not be read: the answer's head is larger than"},
        {"header lines without end", {"HTTP/1.1 200 OK\r\n", End::close, true, 4096 * MB, unendingHeaders},
         "could not be read: the answer's head is too large"},
        // Reached, then gone: not "could not be reached".
        {"a reset before the answer", {{}, End::reset}, "was reached, but the connection was reset"},
    };
    const struct {
        const char *client;
        // Asks server once; gives the failure reported.
        std::function<std::optional<QString>(RawHttpServer &)> ask;
    } clients[] = {
        {"place search",
         [](RawHttpServer &server) -> std::optional<QString> {
             PlacesConfiguration configuration;
             configuration.geocoderBaseURL = server.url("/v1");
             PeliasPlaceProvider provider(configuration);
             std::optional<PlaceProvider::Places> answer;
             LocalSearchRequest request;
             request.naturalLanguageQuery = QStringLiteral("tate");
             Cancellable running = provider.search(request, [&](PlaceProvider::Places p) { answer = p; });
             if (!waitFor([&] { return answer.has_value(); }) || !answer->error)
                 return std::nullopt;
             return answer->error->localizedDescription;
         }},
        {"map tiles",
         [](RawHttpServer &server) -> std::optional<QString> {
             TempRoot root;
             MapTileLoader loader(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port()));
             std::optional<QString> failure;
             QObject::connect(&loader, &MapTileLoader::loadingFailed, [&](const QString &e) { failure = e; });
             loader.tile({3, 4, 2});
             waitFor([&] { return failure.has_value(); });
             return failure;
         }},
    };
    for (const auto &c : clients) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(c.client) + ", " + a.what);
            // Every request gets this case's answer; the request bytes are ignored.
            RawHttpServer server([&a](const QByteArray &) { return a.answer; });
            const std::optional<QString> failure = c.ask(server);
            if (!failure) {
                // Recorded as a failure with `continue` rather than an ASSERT, so the remaining
                // client and answer pairs still run.
                ADD_FAILURE() << "no failure reported";
                continue;
            }
            EXPECT_TRUE(failure->contains(QLatin1String(a.reason))) << failure->toStdString();
            EXPECT_EQ(server.heads().size(), 1);
            // The server streamed less than 2 MiB plus what the connection holds, so the unending
            // head was cut off long before 4096 MiB.
            EXPECT_LT(server.streamed(), 2 * MB + inTransit);
        }
    }
}
