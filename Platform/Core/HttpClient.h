#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The app's one way to speak HTTP with an outside service: libcurl, driven
// by the main thread's event loop. Proxies come from the environment
// (https_proxy, HTTPS_PROXY, http_proxy, no_proxy), TLS uses the system's
// certificates (or SSL_CERT_FILE / SSL_CERT_DIR) and checks the host's name.
// Only https is sent to, plain http only to this computer's loopback
// addresses; redirects are not followed.
//
// Every answer is bounded: one that says it is larger than
// maximumAnswerBytes is not read at all, and one that runs on is cut off at
// the first byte past it, so no more than that (and libcurl's one read
// buffer) is ever held. Its heads and trailing headers together are held to
// the same number of bytes. An answer counts only once its head has ended.
// A request is given up when nothing moved either way for idleSeconds, and
// when the whole exchange took longer than deadlineSeconds; both count on
// MainScheduler's clock, so tests drive them. A body is counted as
// delivered only when all of it went out.
//
// Main thread only: a request from another thread is refused. The
// completion runs once, on the main thread, never inside send(), unless the
// request is aborted first.
class HttpClient {
public:
    using Header = std::pair<QByteArray, QByteArray>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    enum class Failure {
        none,
        refused,      // not sent: an address, a header or a body the app does not send, or not the main thread
        unreachable,  // no connection: refused, no route, no such name, a proxy that would not
        insecure,     // no secure connection: a certificate not trusted or of another name
        idle,         // nothing moved for idleSeconds
        deadline,     // not over within deadlineSeconds
        tooLarge,     // the answer is larger than maximumAnswerBytes
        headTooLarge, // its heads and trailing headers are, or a line of them is longer than libcurl takes
        cutOff,       // the connection ended before the answer did (its head included)
        invalid,      // the answer is not valid HTTP, or switches to another protocol
        bodyUnread,   // the body to send could not be read to its end
        bodyNotSent,  // answered before the whole body went out
    };

    struct Request {
        QByteArray verb = "GET";
        QUrl url;
        QList<Header> headers;
        QByteArray userAgent;
        // The body: these bytes, or bodySize bytes read from bodyDevice as
        // they are sent. A GET or HEAD carries none.
        QByteArray body;
        std::unique_ptr<QIODevice> bodyDevice;
        qint64 bodySize = 0;
        // The body waits for the service's "100 Continue" (a second at most),
        // so that a refusal comes before it travels.
        bool expectContinue = false;
        qint64 maximumAnswerBytes = 1024 * 1024;
        // The body of an answer that is not 2xx is counted all the same.
        bool keepsErrorBody = true;
        double idleSeconds = 15;
        // 0: none but the idle one.
        double deadlineSeconds = 0;
        // A connection kept for the next request to the same service; off,
        // each request has a connection of its own.
        bool reusesConnection = false;
        Progress progress;
    };

    struct Reply {
        // 0 when no HTTP answer came.
        int httpStatus = 0;
        // The final answer's headers as they came (not its trailing ones).
        QList<Header> headers;
        QByteArray body;
        Failure failure = Failure::none;
        // Why, in words for a person ("the connection was refused"); empty
        // without a failure. Never the address's query.
        QString detail;
        qint64 bodySent = 0;

        bool succeeded() const { return failure == Failure::none && httpStatus >= 200 && httpStatus < 300; }
        // The first header of that name (any case); empty without one.
        QByteArray header(const QByteArray &name) const;
    };

    using Completion = std::function<void(Reply)>;
    // Stops the request at once; its completion then never runs. Does
    // nothing once the completion has run.
    using Abort = std::function<void()>;

    HttpClient() = delete;

    static Abort send(Request request, Completion completion);

    // Why url is not sent to; none when it may be.
    static std::optional<QString> refusal(const QUrl &url);
};
