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
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

// A failure by its name in what a test reports.
static void PrintTo(HttpClient::Failure failure, std::ostream *os)
{
    // The names follow the order of HttpClient::Failure, so a failed expectation prints the
    // failure by name.
    static const char *const names[] = {"none",   "refused",  "unreachable", "insecure",
                                        "idle",   "deadline", "tooLarge",    "headTooLarge",
                                        "cutOff", "invalid",  "bodyUnread",  "bodyNotSent"};
    // A value past the end of the table prints "?" instead of reading beyond the table.
    const auto index = size_t(failure);
    *os << (index < std::size(names) ? names[index] : "?");
}

namespace {

using Failure = HttpClient::Failure;
// One mebibyte, 1048576 bytes, used for the limits and margins below.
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
    // The 20 ms timer wakes processEvents regularly, so the elapsed time is checked even when no
    // other event arrives.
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
    using End = RawHttpServer::End;
    // 10000 lines of "X: d\r\n", 6 bytes each, come to 60000 bytes. With the status line, the
    // length line and the blank line, the head is 60038 bytes, under the 65536-byte head limit the
    // other cases name.
    QByteArray tenThousandHeaders = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
    for (int i = 0; i < 10000; ++i)
        tenThousandHeaders += "X: " + QByteArray::number(i % 10) + "\r\n";
    tenThousandHeaders += "\r\nok";
    const QByteArray unendingHeaders = "X: y\r\n";
    // verb and expectContinue shape the request, and answer is what the local server sends back.
    // failure, status and body are what the reply must hold. detail is part of the reason; a body
    // is compared only when there is no failure.
    const struct {
        const char *what;
        QByteArray verb;
        bool expectContinue;
        RawHttpServer::Answer answer;
        Failure failure;
        int status;
        QByteArray body;
        // Part of the reason given.
        const char *detail = "";
        // The size of the body sent with a PUT; the other verbs send none.
        qint64 bodyBytes = 1024;
        // The largest answer the client may take, given as maximumAnswerBytes. The default is 64
        // KB.
        qint64 limit = 64 * 1024;
    } cases[] = {
        {"a whole answer", "GET", false, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, Failure::none, 200,
         "hello"},
        // No body follows a HEAD, whatever length it names: not waited for.
        {"HEAD with a length", "HEAD", false, {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", End::hold},
         Failure::none, 200, ""},
        {"bare line feeds", "GET", false, {"HTTP/1.1 200 OK\nContent-Length: 5\n\nhello"}, Failure::none, 200, "hello"},
        {"ten thousand headers", "GET", false, {tenThousandHeaders}, Failure::none, 200, "ok"},
        {"trailers", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nA: b\r\nC: d\r\n\r\n"},
         Failure::none, 200, "hello"},
        {"102 Processing first", "GET", false,
         {"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, Failure::none, 200, "ok"},
        {"a chunk size with 0x", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n"}, Failure::invalid, 200, ""},
        {"chunked not the last coding", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\nContent-Length: 5\r\n\r\nhello"}, Failure::invalid,
         200, ""},
        {"a switch to another protocol", "GET", false,
         {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\nhello"},
         Failure::invalid, 101, "", "switched to another protocol"},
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
        // Heads and trailers run on as a body would: cut at the same limit.
        {"trailer lines without end", "GET", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n", End::close, true, 1024 * MB,
          unendingHeaders},
         Failure::headTooLarge, 200, "", "head is larger than 65536 bytes"},
        {"header lines without end", "GET", false,
         {"HTTP/1.1 200 OK\r\n", End::close, true, 1024 * MB, unendingHeaders}, Failure::headTooLarge, 200, "",
         "head is larger than 65536 bytes"},
        // libcurl's own limit for a head comes first.
        {"header lines without end, past libcurl's limit", "GET", false,
         {"HTTP/1.1 200 OK\r\n", End::close, true, 1024 * MB, unendingHeaders}, Failure::headTooLarge, 200, "",
         "head is too large", 1024, 4 * MB},
        {"interim heads without end", "GET", false,
         {"", End::close, true, 1024 * MB, "HTTP/1.1 102 Processing\r\n\r\n"}, Failure::headTooLarge, 0, "",
         "head is larger than 65536 bytes"},
        {"a header line longer than libcurl takes", "GET", false,
         {"HTTP/1.1 200 OK\r\nX: " + QByteArray(200 * 1024, 'a') + "\r\nContent-Length: 0\r\n\r\n"},
         Failure::headTooLarge, 200, "", "head is too large"},
        {"a 200 instead of 100 Continue", "PUT", true,
         {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", End::close, false}, Failure::bodyNotSent, 200, "",
         "answered before the whole body was sent"},
        {"a refusal before the body", "PUT", true,
         {"HTTP/1.1 403 Forbidden\r\nContent-Length: 6\r\n\r\nrefuse", End::close, false}, Failure::none, 403,
         "refuse"},
        {"taken once all of it came", "PUT", true, {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, Failure::none,
         200, ""},
        // Only the first line of a head is its status.
        {"a 500 with a header line like a status line", "PUT", false,
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nHTTP/1.1 200 OK: yes\r\n\r\n"}, Failure::none,
         500, ""},
        {"a head cut before its end, after the whole body", "PUT", false, {"HTTP/1.1 200 OK\r\nContent-Le"},
         Failure::cutOff, 200, "", "before the answer's head ended"},
        {"a reset while the body is sent", "PUT", false,
         {{}, End::reset, true, 0, {}, 1024 * 1024}, Failure::cutOff, 0, "",
         "the connection was reset while sending (", 64 * MB},
        {"a reset once all of the body came", "PUT", false, {{}, End::reset}, Failure::cutOff, 0, "",
         "the connection was reset"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The server hands every request this case's answer.
        RawHttpServer server([&c](const QByteArray &) { return c.answer; });
        ASSERT_TRUE(server.isListening());
        HttpClient::Request request;
        request.verb = c.verb;
        request.url = server.url("/thing");
        request.maximumAnswerBytes = c.limit;
        // An idle time of 30 s and a deadline of 60 s lie beyond exchange's 10 s wait, so no case
        // here ends by a timer.
        request.idleSeconds = 30;
        request.deadlineSeconds = 60;
        request.expectContinue = c.expectContinue;
        // Only a PUT gets a body; a GET or HEAD with a body is refused, as the next test shows.
        if (c.verb == "PUT")
            request.body = QByteArray(c.bodyBytes, 'b');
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
        } else {
            EXPECT_FALSE(reply->detail.isEmpty());
            EXPECT_TRUE(reply->detail.contains(QLatin1String(c.detail))) << reply->detail.toStdString();
        }
        // Even a reply that failed holds no more body than the limit.
        EXPECT_LE(reply->body.size(), c.limit);
        // Cut at the limit: the service could hand over no more than the
        // limit and what the connection buffers.
        EXPECT_LT(server.streamed(), c.limit + 16 * MB);
        // For a PUT that was taken with a 200, the server must have received the whole body.
        if (c.verb == "PUT" && c.failure == Failure::none && c.status == 200) {
            EXPECT_EQ(server.bodyReceived(), c.bodyBytes);
        }
    }
}

// A request that would not go out as asked, or from a thread without the
// client's loop, is refused and never sent.
TEST(HttpClient, ARequestTheClientWouldNotSendAsAskedIsRefusedUnsent)
{
    RawHttpServer server([](const QByteArray &) { return RawHttpServer::Answer{"HTTP/1.1 204 No Content\r\n\r\n"}; });
    const struct {
        const char *what;
        QByteArray verb;
        QByteArray body;
        QList<HttpClient::Header> headers;
        const char *detail;
    } cases[] = {
        // libcurl would send it as a PUT.
        {"a GET with a body", "GET", "name=value", {}, "a GET request carries no body"},
        {"a HEAD with a body", "head", "name=value", {}, "a HEAD request carries no body"},
        {"a header with a line of its own", "GET", {}, {{"X-Token", "abc\r\nX-Admin: yes"}},
         "a header of the request holds a line break"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient::Request request;
        request.verb = c.verb;
        request.url = server.url("/thing");
        request.body = c.body;
        request.headers = c.headers;
        const std::optional<HttpClient::Reply> reply = exchange(std::move(request), 5000);
        // A refusal still comes through the callback, so exchange returns a reply.
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->failure, Failure::refused);
        // The reason must be exactly the case's detail, not just contain it.
        EXPECT_EQ(reply->detail, QLatin1String(c.detail));
    }
    // No head reached the server, so none of the refused requests went out.
    EXPECT_TRUE(server.heads().isEmpty());
}

// In a program of its own, so that the request from the other thread is the
// first of the run: the client's engine must not be made on that thread.
TEST(HttpClient, ARequestFromAnotherThreadIsRefusedOnTheMainThreadAndTheNextOnesAreAnswered)
{
    // The threadsafe style runs the child in a fresh run of the test program, so the request from
    // the worker is the first request made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if every condition holds. The line on stderr shows which one did
    // not.
    EXPECT_EXIT(
        {
            RawHttpServer server(
                [](const QByteArray &) { return RawHttpServer::Answer{"HTTP/1.1 204 No Content\r\n\r\n"}; });
            std::optional<HttpClient::Reply> refused;
            bool onMainThread = false;
            std::thread worker([&] {
                HttpClient::Request request;
                request.url = server.url("/from-a-worker");
                // The worker runs no event loop. The callback therefore runs later, while exchange
                // processes events on the main thread.
                HttpClient::send(std::move(request), [&](HttpClient::Reply r) {
                    // Records whether the refusal was delivered on the main thread.
                    onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                    refused = std::move(r);
                });
            });
            worker.join();
            HttpClient::Request request;
            request.url = server.url("/from-the-main-thread");
            const std::optional<HttpClient::Reply> later = exchange(std::move(request), 5000);
            const bool whole = refused && onMainThread && refused->failure == Failure::refused &&
                               refused->detail == "requests are made on the main thread only" && later &&
                               later->failure == Failure::none && later->httpStatus == 204 &&
                               server.heads().size() == 1;
            std::fprintf(stderr, "refused: %d on the main thread: %d later: %d\n", int(refused.has_value()),
                         int(onMainThread), later ? later->httpStatus : -1);
            std::_Exit(whole ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(HttpClient, OnlyLoopbackAddressesGetPlainHttp)
{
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

TEST(HttpClient, AnIPv6AddressTravelsInBrackets)
{
    // Per the skip below, the true argument has the server listen on the IPv6 loopback.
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
    // The Host header holds the address in brackets followed by the server's port.
    EXPECT_TRUE(server.heads()[0].contains("\r\nHost: [::1]:" + QByteArray::number(server.port()) + "\r\n"))
        << server.heads()[0].toStdString();
}

TEST(HttpClient, TheIdleTimeAndTheDeadlineAreNeverCutShort)
{
    // The server never answers, so each request ends only by its idle time or its deadline.
    RawHttpServer silent([](const QByteArray &) { return RawHttpServer::Answer{{}, RawHttpServer::End::hold}; });
    // Several at once, at times a coarse timer would round either way.
    struct Waiting {
        double idle;
        double deadline;
        Failure failure;
        // Qt's timers of 2 s and more are coarse: one due within 5 % after a
        // whole second of the system's clock fires on that second, early.
        bool dueJustAfterASecond = false;
        std::optional<HttpClient::Reply> reply = {};
        QElapsedTimer clock = {};
        double took = 0;
    };
    // Idle times are used where the deadline is 0, and deadlines are used with an idle time of 30
    // s. The fractions fall at points where a coarse timer could round either way.
    std::vector<Waiting> waiting{{0.7, 0, Failure::idle},      {0.93, 0, Failure::idle},
                                 {30, 1.07, Failure::deadline}, {30, 1.21, Failure::deadline},
                                 {30, 1.36, Failure::deadline}, {30, 1.49, Failure::deadline},
                                 {2.0, 0, Failure::idle, true}, {30, 2.0, Failure::deadline, true}};
    const auto secondsNow = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    std::vector<HttpClient::Abort> aborts;
    for (Waiting &w : waiting) {
        // A reference to the field that ends the wait: the deadline when one is set, else the idle
        // time. Changing it changes what the request asks for.
        double &limit = w.deadline > 0 ? w.deadline : w.idle;
        if (w.dueJustAfterASecond) {
            const double now = secondsNow();
            // Moves the limit to 25 ms after a whole second of the steady clock. For example, with
            // now at 100.4 and a limit of 2.0: ceil(102.4) + 0.025 - 100.4 gives 2.625, which ends
            // at 103.025.
            limit = std::ceil(now + limit) + 0.025 - now;
        }
        HttpClient::Request request;
        request.url = silent.url("/tile.png");
        request.idleSeconds = w.idle;
        request.deadlineSeconds = w.deadline;
        w.clock.start();
        // The callback keeps a reference to w. The vector is not resized after this loop, so the
        // reference stays valid.
        aborts.push_back(HttpClient::send(std::move(request), [&w](HttpClient::Reply r) {
            w.took = double(w.clock.nsecsElapsed()) / 1e9;
            w.reply = std::move(r);
        }));
    }
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp;
    wakeUp.start(20);
    const auto allIn = [&] {
        return std::all_of(waiting.begin(), waiting.end(), [](const Waiting &w) { return w.reply.has_value(); });
    };
    // Waits at most 10 s for every reply, with the 20 ms timer keeping the loop awake.
    while (!allIn() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (size_t i = 0; i < waiting.size(); ++i) {
        const Waiting &w = waiting[i];
        const double limit = w.deadline > 0 ? w.deadline : w.idle;
        SCOPED_TRACE(limit);
        if (!w.reply) {
            // A request still waiting is aborted, so it cannot answer into w after the test ends.
            aborts[i]();
            ADD_FAILURE() << "not given up";
            continue;
        }
        EXPECT_EQ(w.reply->failure, w.failure) << w.reply->detail.toStdString();
        // A reply may come no more than 2 ms before its limit, and must come less than 2 s after
        // it.
        EXPECT_GE(w.took, limit - 0.002);
        EXPECT_LT(w.took, limit + 2);
    }
}

TEST(HttpClient, AnHttpsRequestGoesThroughTheProxyTheEnvironmentNames)
{
    // As the expected detail shows, this proxy answers each CONNECT with HTTP 403.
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
        // Sets the one variable for this pass only. The variable is lower case, upper case, or
        // all_proxy.
        ScopedEnvironment named(c.variable, proxy.address().toLatin1());
        HttpClient::Request request;
        request.url = QUrl(c.address);
        const std::optional<HttpClient::Reply> reply = exchange(std::move(request));
        ASSERT_TRUE(reply.has_value());
        // Exactly one request per case reached the proxy.
        ASSERT_EQ(proxy.requests().size(), before + 1);
        // The tunnel names the host; the path and query stay inside it.
        EXPECT_EQ(proxy.requests().last(), "CONNECT 127.0.0.1:9 HTTP/1.1");
        // The proxy's 403 comes back as unreachable, with the status in the reason.
        EXPECT_EQ(reply->failure, Failure::unreachable);
        EXPECT_EQ(reply->detail, "the proxy refused the connection (HTTP 403)");
    }
    // Not for an address no_proxy names.
    ScopedEnvironment named("https_proxy", proxy.address().toLatin1());
    // no_proxy names the target host, so the request goes straight to it. The proxy sees no
    // request, and the reason is the plain refused connection.
    ScopedEnvironment except("no_proxy", QByteArray("127.0.0.1"));
    const int before = proxy.requests().size();
    HttpClient::Request request;
    request.url = QUrl("https://127.0.0.1:9/");
    const std::optional<HttpClient::Reply> reply = exchange(std::move(request));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(proxy.requests().size(), before);
    EXPECT_EQ(reply->detail, "the connection was refused");
}
