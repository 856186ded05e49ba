// The one HTTP client against services on this computer that answer oddly:
// what each answer comes to, the limits held while it comes, its times, and
// the proxies the environment names.
#include "HttpClient.h"
#include "LoggingProxy.h"
#include "RawHttpServer.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Failure = HttpClient::Failure;
constexpr qint64 MB = 1024 * 1024;

// Sends the request and lets the loop run until its completion (none after `ms`).
std::optional<HttpClient::Reply> exchange(HttpClient::Request request, int ms = 20000)
{
    std::optional<HttpClient::Reply> reply;
    const HttpClient::Abort abort =
        HttpClient::send(std::move(request), [&](HttpClient::Reply r) { reply = std::move(r); });
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp;
    wakeUp.start(20);
    while (!reply && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Given up: it must not answer into a reply that is gone.
    if (!reply)
        abort();
    return reply;
}

} // namespace

TEST(HttpClient, EachAnswerComesToWhatItIsNoMoreThanTheLimitIsTakenAndABodyCountsOnlyWhenAllOfItWentOut)
{
    constexpr qint64 limit = 64 * 1024;
    using End = RawHttpServer::End;
    const QByteArray kilobyte(1024, 'b');
    const struct {
        const char *what;
        QByteArray verb;
        bool expectContinue;
        RawHttpServer::Answer answer;
        Failure failure;
        int status;
        QByteArray body;
    } cases[] = {
        {"a whole answer", "GET", false, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, Failure::none, 200,
         "hello"},
        // No body follows a HEAD, whatever length it names: not waited for.
        {"HEAD with a length", "HEAD", false, {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", End::hold},
         Failure::none, 200, ""},
        {"bare line feeds", "GET", false, {"HTTP/1.1 200 OK\nContent-Length: 5\n\nhello"}, Failure::none, 200, "hello"},
        {"a chunk size with 0x", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n"}, Failure::invalid, 200, ""},
        {"chunked not the last coding", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\nContent-Length: 5\r\n\r\nhello"}, Failure::invalid,
         200, ""},
        {"no length, then a reset", "GET", false, {"HTTP/1.1 200 OK\r\n\r\nhalf of it", End::reset}, Failure::cutOff,
         200, ""},
        {"shorter than its length", "GET", false, {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
         Failure::cutOff, 200, ""},
        {"said to be larger than the limit", "GET", false,
         {"HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", End::hold}, Failure::tooLarge, 200, ""},
        {"one chunk of a gigabyte", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40000000\r\n", End::close, true, 1024 * MB},
         Failure::tooLarge, 200, ""},
        {"an error read to the close", "GET", false,
         {"HTTP/1.1 500 Broken\r\n\r\n", End::close, true, 512 * MB}, Failure::tooLarge, 500, ""},
        {"a 200 instead of 100 Continue", "PUT", true,
         {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", End::close, false}, Failure::bodyNotSent, 200, ""},
        {"a refusal before the body", "PUT", true,
         {"HTTP/1.1 403 Forbidden\r\nContent-Length: 6\r\n\r\nrefuse", End::close, false}, Failure::none, 403,
         "refuse"},
        {"taken once all of it came", "PUT", true, {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, Failure::none,
         200, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RawHttpServer server([&c](const QByteArray &) { return c.answer; });
        ASSERT_TRUE(server.isListening());
        HttpClient::Request request;
        request.verb = c.verb;
        request.url = server.url("/thing");
        request.maximumAnswerBytes = limit;
        request.idleSeconds = 30;
        request.deadlineSeconds = 60;
        request.expectContinue = c.expectContinue;
        if (c.verb == "PUT")
            request.body = kilobyte;
        QElapsedTimer took;
        took.start();
        const std::optional<HttpClient::Reply> reply = exchange(std::move(request), 10000);
        if (!reply) {
            ADD_FAILURE() << "no answer within 10 s";
            continue;
        }
        EXPECT_EQ(reply->failure, c.failure) << reply->detail.toStdString();
        EXPECT_EQ(reply->httpStatus, c.status);
        if (c.failure == Failure::none) {
            EXPECT_EQ(reply->body, c.body);
        }
        EXPECT_LE(reply->body.size(), limit);
        // Cut at the limit: the service could hand over no more than the
        // limit and what the connection buffers.
        EXPECT_LT(server.streamed(), limit + 16 * MB);
        if (c.failure == Failure::bodyNotSent) {
            EXPECT_TRUE(reply->detail.contains("answered before the whole body was sent")) << reply->detail.toStdString();
        }
        if (c.verb == "PUT" && c.failure == Failure::none && c.status == 200) {
            EXPECT_EQ(server.bodyReceived(), kilobyte.size());
        }
    }
}

TEST(HttpClient, AnIPv6AddressTravelsInBracketsAndOnlyLoopbackAddressesGetPlainHttp)
{
    RawHttpServer server([](const QByteArray &) { return RawHttpServer::Answer{"HTTP/1.1 204 No Content\r\n\r\n"}; },
                         true);
    if (!server.isListening())
        GTEST_SKIP() << "this computer has no IPv6 loopback";
    HttpClient::Request request;
    request.url = server.url("/v1/search");
    const std::optional<HttpClient::Reply> reply = exchange(std::move(request));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->failure, Failure::none) << reply->detail.toStdString();
    EXPECT_EQ(reply->httpStatus, 204);
    ASSERT_EQ(server.heads().size(), 1);
    EXPECT_TRUE(server.heads()[0].contains("\r\nHost: [::1]:" + QByteArray::number(server.port()) + "\r\n"))
        << server.heads()[0].toStdString();

    const struct {
        const char *address;
        bool sent;
    } addresses[] = {
        {"https://s3.example.com/", true},        {"http://127.0.0.1:4566/", true},
        {"http://127.8.9.10/", true},             {"http://[::1]:4000/", true},
        {"http://localhost:4566/", false},        {"http://10.0.0.5/", false},
        {"http://127.0.0.1.example/", false},     {"ftp://127.0.0.1/", false},
        {"https://user:pw@s3.example.com/", false}, {"file:///etc/passwd", false},
    };
    for (const auto &a : addresses)
        EXPECT_EQ(!HttpClient::refusal(QUrl(a.address, QUrl::StrictMode)).has_value(), a.sent) << a.address;
}

TEST(HttpClient, TheIdleTimeAndTheDeadlineAreNeverCutShort)
{
    RawHttpServer silent([](const QByteArray &) { return RawHttpServer::Answer{{}, RawHttpServer::End::hold}; });
    // Several at once, at times a coarse timer would round either way.
    struct Waiting {
        double idle;
        double deadline;
        Failure failure;
        std::optional<HttpClient::Reply> reply = {};
        double took = 0;
    };
    std::vector<Waiting> waiting{{0.7, 0, Failure::idle},      {0.93, 0, Failure::idle},
                                 {30, 1.07, Failure::deadline}, {30, 1.21, Failure::deadline},
                                 {30, 1.36, Failure::deadline}, {30, 1.49, Failure::deadline}};
    QElapsedTimer clock;
    clock.start();
    std::vector<HttpClient::Abort> aborts;
    for (Waiting &w : waiting) {
        HttpClient::Request request;
        request.url = silent.url("/tile.png");
        request.idleSeconds = w.idle;
        request.deadlineSeconds = w.deadline;
        aborts.push_back(HttpClient::send(std::move(request), [&w, &clock](HttpClient::Reply r) {
            w.took = double(clock.nsecsElapsed()) / 1e9;
            w.reply = std::move(r);
        }));
    }
    QTimer wakeUp;
    wakeUp.start(20);
    const auto allIn = [&] {
        return std::all_of(waiting.begin(), waiting.end(), [](const Waiting &w) { return w.reply.has_value(); });
    };
    while (!allIn() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (size_t i = 0; i < waiting.size(); ++i) {
        const Waiting &w = waiting[i];
        const double limit = w.deadline > 0 ? w.deadline : w.idle;
        SCOPED_TRACE(limit);
        if (!w.reply) {
            aborts[i]();
            ADD_FAILURE() << "not given up";
            continue;
        }
        EXPECT_EQ(w.reply->failure, w.failure) << w.reply->detail.toStdString();
        EXPECT_GE(w.took, limit - 0.002);
        EXPECT_LT(w.took, limit + 2);
    }
}

TEST(HttpClient, AnHttpsRequestGoesThroughTheProxyTheEnvironmentNames)
{
    LoggingProxy proxy(false);
    const struct {
        const char *variable;
        const char *address;
        bool proxied;
    } cases[] = {
        {"https_proxy", "https://127.0.0.1:9/v1/search?text=secret", true},
        {"HTTPS_PROXY", "https://127.0.0.1:9/tiles/1/2/3.png", true},
        {"all_proxy", "https://127.0.0.1:9/", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable);
        const int before = proxy.requests().size();
        ScopedEnvironment named(c.variable, proxy.address().toLatin1());
        HttpClient::Request request;
        request.url = QUrl(c.address);
        const std::optional<HttpClient::Reply> reply = exchange(std::move(request));
        ASSERT_TRUE(reply.has_value());
        ASSERT_EQ(proxy.requests().size(), before + 1);
        // The tunnel names the host; the path and query stay inside it.
        EXPECT_EQ(proxy.requests().last(), "CONNECT 127.0.0.1:9 HTTP/1.1");
        EXPECT_EQ(reply->failure, Failure::unreachable);
        EXPECT_EQ(reply->detail, "the proxy refused the connection (HTTP 403)");
    }
    // Not for an address no_proxy names.
    ScopedEnvironment named("https_proxy", proxy.address().toLatin1());
    ScopedEnvironment except("no_proxy", QByteArray("127.0.0.1"));
    const int before = proxy.requests().size();
    HttpClient::Request request;
    request.url = QUrl("https://127.0.0.1:9/");
    const std::optional<HttpClient::Reply> reply = exchange(std::move(request));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(proxy.requests().size(), before);
    EXPECT_EQ(reply->detail, "the connection was refused");
}
